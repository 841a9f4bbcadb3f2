// The settings page driven by the keyboard alone: Tab and Shift+Tab walk the section pills,
// then the shown section's controls in reading order, round and back; the control Tab is on
// shows its ring and is scrolled into sight; Space and Return act on it as a click does.
#include "page_view.h"
#include "settings_fixture.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <QQuickWindow>
#include <QTest>

#include <algorithm>

using test_support::named;

namespace {

const QStringList sectionPills{QStringLiteral("pill_general"), QStringLiteral("pill_account"),
    QStringLiteral("pill_dictation"), QStringLiteral("pill_shortcuts"), QStringLiteral("pill_meetings"),
    QStringLiteral("pill_permissions"), QStringLiteral("pill_updates"), QStringLiteral("pill_about")};

class SettingsKeyboard : public PageView {
protected:
    QQuickItem *focused() { return views.window().activeFocusItem(); }

    // The stop's name: its object name; a picker's option by its picker and label; a
    // control without a name by the nearest named one holding it.
    static QString stopName(const QQuickItem *item)
    {
        if (!item)
            return QStringLiteral("(none)");
        if (item->objectName() == QStringLiteral("option")) {
            const QQuickItem *picker = item->parentItem() ? item->parentItem()->parentItem() : nullptr;
            return (picker ? picker->objectName() : QString()) + u'/'
                + item->property("modelData").toMap().value(QStringLiteral("label")).toString();
        }
        const QQuickItem *holder = item->parentItem();
        while (holder && holder->objectName().isEmpty())
            holder = holder->parentItem();
        const QString holderName = holder ? holder->objectName() : QString();
        if (item->objectName().isEmpty())
            return holderName + QStringLiteral("/…");
        // The key editors' buttons share their names: the editor tells them apart.
        if (holderName.endsWith(QStringLiteral("Editor")))
            return holderName + u'/' + item->objectName();
        return item->objectName();
    }

    // The names of the stops Tab (or Shift+Tab) reaches from where the keyboard is, up to
    // the first stop met again.
    QStringList tabRound(bool backwards)
    {
        QStringList names;
        for (const QQuickItem *item : views.tabRound(backwards))
            names.append(stopName(item));
        return names;
    }

    // Tab from where the keyboard is to the stop named `name`; false when a whole round
    // passes without it.
    bool tabTo(const QString &name)
    {
        return views.tabUntil([&] { return stopName(focused()) == name; });
    }
};

struct SectionStops {
    const char *section;
    QStringList controls;
};

class EachSectionByKeyboard : public SettingsKeyboard, public ::testing::WithParamInterface<SectionStops> { };

TEST_P(EachSectionByKeyboard, TabWalksThePillsThenTheControlsInReadingOrder)
{
    const SectionStops &stops = GetParam();
    QQuickItem *page = loadPage(QString::fromLatin1(stops.section));
    ASSERT_TRUE(page);
    ASSERT_TRUE(views.activate());
    const QStringList expected = sectionPills + stops.controls;

    EXPECT_EQ(tabRound(false).join(u' ').toStdString(), expected.join(u' ').toStdString());
    ASSERT_EQ(stopName(focused()), sectionPills.first());
    // Shift+Tab from the first pill goes round the other way, the last control first.
    QStringList back = expected.mid(1);
    std::reverse(back.begin(), back.end());
    back.append(expected.first());
    EXPECT_EQ(tabRound(true).join(u' ').toStdString(), back.join(u' ').toStdString());
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

INSTANTIATE_TEST_SUITE_P(Sections, EachSectionByKeyboard,
    ::testing::Values(
        SectionStops{"general",
            {QStringLiteral("appearancePicker/Clair"), QStringLiteral("appearancePicker/Sombre"),
                QStringLiteral("appearancePicker/Auto"), QStringLiteral("launchToggle"),
                QStringLiteral("pillToggle"), QStringLiteral("tutorialButton"),
                QStringLiteral("tourButton")}},
        SectionStops{"account", {QStringLiteral("openParlioButton")}},
        SectionStops{"meetings", {QStringLiteral("detectToggle"), QStringLiteral("liveTextToggle")}},
        SectionStops{"dictation",
            {QStringLiteral("languagePicker/Auto"), QStringLiteral("languagePicker/Français"),
                QStringLiteral("languagePicker/English"), QStringLiteral("micPicker"),
                QStringLiteral("muteToggle"), QStringLiteral("translatePicker"),
                QStringLiteral("cleanupPicker/Aucun"), QStringLiteral("cleanupPicker/Léger"),
                QStringLiteral("cleanupPicker/Moyen"), QStringLiteral("whisperToggle"),
                QStringLiteral("learnToggle"), QStringLiteral("readScreenToggle")}},
        SectionStops{"shortcuts",
            {QStringLiteral("dictationEditor/slot0"), QStringLiteral("dictationEditor/slot1"),
                QStringLiteral("handsFreeEditor/keyButton"), QStringLiteral("translateEditor/keyButton"),
                QStringLiteral("translateEditor/targetPicker"), QStringLiteral("enterEditor/keyButton"),
                QStringLiteral("pressEnterToggle"), QStringLiteral("resetShortcuts")}},
        SectionStops{"permissions", {QStringLiteral("allowButton")}},
        SectionStops{"updates", {QStringLiteral("checksToggle")}},
        SectionStops{"about",
            {QStringLiteral("reportButton"), QStringLiteral("copyButton"),
                QStringLiteral("link-Mentions légales"), QStringLiteral("link-Confidentialité"),
                QStringLiteral("link-Licence d'utilisation"), QStringLiteral("link-Site"),
                QStringLiteral("link-Discord")}}));

// The pills: Return on one opens its section; the ring shows on the pill Tab is on only.
TEST_F(SettingsKeyboard, ReturnOnAPillOpensItsSection)
{
    QQuickItem *page = loadPage(QStringLiteral("general"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(views.activate());
    ASSERT_TRUE(tabTo(QStringLiteral("pill_meetings")));
    views.settle();
    EXPECT_TRUE(
        named(named(page, QStringLiteral("pill_meetings")), QStringLiteral("focusRing"))->isVisible());
    EXPECT_FALSE(
        named(named(page, QStringLiteral("pill_general")), QStringLiteral("focusRing"))->isVisible());
    views.keyClick(Qt::Key_Return);
    EXPECT_EQ(stateOf(page)->section(), QStringLiteral("meetings"));
    views.keyClick(Qt::Key_Backtab, Qt::ShiftModifier);
    views.keyClick(Qt::Key_Space);
    EXPECT_EQ(stateOf(page)->section(), QStringLiteral("shortcuts"));
}

// Space on the switch switches it and Return on a picker's option picks it, as clicks do.
TEST_F(SettingsKeyboard, SpaceAndReturnActOnTheControlTabIsOn)
{
    QQuickItem *page = loadPage(QStringLiteral("general"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(views.activate());
    ASSERT_TRUE(tabTo(QStringLiteral("pillToggle")));
    views.settle();
    QQuickItem *toggle = named(page, QStringLiteral("pillToggle"));
    EXPECT_TRUE(named(toggle, QStringLiteral("focusRing"))->isVisible());
    views.keyClick(Qt::Key_Space);
    EXPECT_EQ(Prefs::d().value(QStringLiteral("showPill")), QVariant(false));
    EXPECT_FALSE(toggle->property("isOn").toBool());
    views.keyClick(Qt::Key_Return);
    EXPECT_EQ(Prefs::d().value(QStringLiteral("showPill")), QVariant(true));

    ASSERT_TRUE(tabTo(QStringLiteral("appearancePicker/Sombre")));
    views.keyClick(Qt::Key_Return);
    EXPECT_EQ(named(page, QStringLiteral("appearancePicker"))->property("selection").toString(),
        QStringLiteral("night"));
}

// The dictation section is taller than the window: the control Tab reaches is scrolled into
// sight, down to the last one and back up to the first.
TEST_F(SettingsKeyboard, TheControlTabReachesIsScrolledIntoSight)
{
    QQuickItem *page = loadPage(QStringLiteral("dictation"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(views.activate());
    QQuickItem *scroller = named(page, QStringLiteral("sectionScroller"));
    ASSERT_TRUE(scroller);
    ASSERT_GT(scroller->property("contentHeight").toReal(), scroller->height());
    const auto inSight = [&](const QQuickItem *item) {
        const QRectF box = item->mapRectToItem(scroller, QRectF(0, 0, item->width(), item->height()));
        return box.top() >= 0 && box.bottom() <= scroller->height();
    };
    for (int step = 0; step < 40; ++step) {
        views.keyClick(Qt::Key_Tab);
        QQuickItem *item = focused();
        ASSERT_TRUE(item);
        views.settle();
        if (stopName(item) == sectionPills.first() && step > 0)
            break;
        if (scroller->isAncestorOf(item)) {
            EXPECT_TRUE(inSight(item)) << stopName(item).toStdString();
        }
    }
    EXPECT_GT(scroller->property("contentY").toReal(), 0.0) << "never scrolled down";
    views.keyClick(Qt::Key_Backtab, Qt::ShiftModifier);
    views.settle();
    EXPECT_TRUE(inSight(focused())) << stopName(focused()).toStdString();
}

} // namespace
