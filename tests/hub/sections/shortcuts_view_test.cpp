// The shortcuts section drawn offscreen: what it shows from the settings, and that its
// reset makes the editors again.
#include "hub/key_capture.h"
#include "store/prefs.h"

#include "key_listener.h"
#include "key_samples.h"
#include "section_loader.h"
#include "support/printers.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace key_samples;

namespace {

QString keyText(QQuickItem *editor)
{
    QQuickItem *label = SectionLoader::named(
        SectionLoader::named(editor, QStringLiteral("keyButton")), QStringLiteral("keyLabel"));
    return label ? label->property("text").toString() : QStringLiteral("<none>");
}

TEST(ShortcutsView, ShowsTheDefaultsWithNothingStored)
{
    SectionLoader loader;
    QQuickItem *section = loader.load(QStringLiteral("ShortcutsPaneView"));
    ASSERT_NE(section, nullptr) << loader.warnings().join(u'\n').toStdString();
    EXPECT_EQ(SectionLoader::visibleTexts(section, QStringLiteral("fn")).size(), 1);
    EXPECT_EQ(SectionLoader::visibleTexts(section, QStringLiteral("Alt droite")).size(), 1);
    // With nothing stored, exactly three visible texts read "Choisir".
    EXPECT_EQ(SectionLoader::visibleTexts(section, QStringLiteral("Choisir")).size(), 3);
    EXPECT_FALSE(SectionLoader::named(section, QStringLiteral("resetButton"))->isVisible());
    EXPECT_FALSE(
        SectionLoader::named(section, QStringLiteral("pressEnterToggle"))->property("isOn").toBool());
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warnings().join(u'\n').toStdString();
}

TEST(ShortcutsView, ResetRebuildsTheEditorsFromTheSettings)
{
    // Storing hotkeys and an enter key makes the settings differ from the defaults, which the test
    // expects to show resetButton.
    Prefs::setHotkeys({a(), b()});
    Prefs::storeKey(e(), QStringLiteral("enterHotkey"));
    SectionLoader loader;
    QQuickItem *section = loader.load(QStringLiteral("ShortcutsPaneView"));
    ASSERT_NE(section, nullptr) << loader.warnings().join(u'\n').toStdString();
    EXPECT_EQ(keyText(SectionLoader::named(section, QStringLiteral("enterEditor"))), QStringLiteral("F5"));
    EXPECT_TRUE(SectionLoader::named(section, QStringLiteral("resetButton"))->isVisible());

    // Calls the action method of the resetShortcuts item directly instead of clicking it.
    // processEvents lets the rebuilt editors take their place.
    QMetaObject::invokeMethod(SectionLoader::named(section, QStringLiteral("resetShortcuts")), "action");
    QCoreApplication::processEvents();

    EXPECT_EQ(
        keyText(SectionLoader::named(section, QStringLiteral("enterEditor"))), QStringLiteral("Choisir"));
    // After the reset, no visible text reads "Ctrl+A".
    EXPECT_EQ(SectionLoader::visibleTexts(section, QStringLiteral("Ctrl+A")).size(), 0);
    EXPECT_EQ(SectionLoader::visibleTexts(section, QStringLiteral("fn")).size(), 1);
    EXPECT_FALSE(SectionLoader::named(section, QStringLiteral("resetButton"))->isVisible());
}

TEST(ShortcutsView, AClickRecordsAndTheNextKeyIsStored)
{
    SectionLoader loader;
    QQuickItem *section = loader.load(QStringLiteral("ShortcutsPaneView"));
    ASSERT_NE(section, nullptr) << loader.warnings().join(u'\n').toStdString();
    QQuickItem *handsFree = SectionLoader::named(section, QStringLiteral("handsFreeEditor"));
    // Invoking the key button's action starts recording: the label changes to the prompt and the
    // shared capture becomes pending.
    QMetaObject::invokeMethod(SectionLoader::named(handsFree, QStringLiteral("keyButton")), "action");
    EXPECT_EQ(keyText(handsFree), QStringLiteral("Touche ou bouton…"));
    ASSERT_TRUE(KeyCapture::shared().pending());

    // The key arrives through sectionsKeyListener rather than an item with focus. processEvents
    // then delivers the queued answer to the editor.
    sectionsKeyListener().send(typedKey(96)); // F5, typed wherever the focus is
    QCoreApplication::processEvents();

    EXPECT_EQ(keyText(handsFree), QStringLiteral("F5"));
    // The stored key must equal the e() sample, the one the reset test shows as F5.
    EXPECT_EQ(Prefs::storedKey(QStringLiteral("handsFreeHotkey")), e());
    EXPECT_TRUE(SectionLoader::named(handsFree, QStringLiteral("removeButton"))->isVisible());
}

} // namespace
