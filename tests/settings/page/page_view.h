#pragma once

#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QQuickItem>

#include <gtest/gtest.h>

// A settings view loaded offscreen at its own size, with the QML warnings met on the way
// (a sound view gives none).
class PageView : public ::testing::Test {
protected:
    QQuickItem *load(const QByteArray &body)
    {
        QQuickItem *item = views.loadQml("import QtQuick\nimport Parlio.Settings\n" + body, {}, {860, 620},
            test_support::ViewLoader::Sizing::Own);
        EXPECT_TRUE(item) << views.warningText();
        return item;
    }

    test_support::ViewLoader views;
};
