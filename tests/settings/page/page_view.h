#pragma once

#include "settings/settings_general_links.h"
#include "settings/settings_page_state.h"

#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QQuickItem>

#include <gtest/gtest.h>

// The state object a loaded settings page keeps (its "pageState" property), null without a page.
inline hub::SettingsPageState *stateOf(QQuickItem *page)
{
    return page ? page->property("pageState").value<hub::SettingsPageState *>() : nullptr;
}

// A settings view loaded offscreen at its own size, with the QML warnings met on the way
// (a sound view gives none).
class PageView : public ::testing::Test {
protected:
    QQuickItem *load(const QByteArray &body, const QVariantMap &properties = {})
    {
        QQuickItem *item = views.loadQml("import QtQuick\nimport Parlio.Settings\n" + body, properties,
            {860, 620}, test_support::ViewLoader::Sizing::Own);
        EXPECT_TRUE(item) << views.warningText();
        return item;
    }

    // The settings page at 860 x 620 on `section` ("general" … "about"), given `links` as
    // its window would give them.
    QQuickItem *loadPage(const QString &section)
    {
        return load("SettingsPage { width: 860; height: 620; initial: \"" + section.toUtf8() + "\" }",
            {{QStringLiteral("links"), QVariant::fromValue(&links)}});
    }

    // Where the page leads beyond the settings: nowhere unless the test says.
    hub::SettingsLinks links;
    test_support::ViewLoader views;
};
