// The shortcuts section drawn offscreen: what it shows from the settings, and that its
// reset makes the editors again.
#include "settings/key_capture.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "key_listener.h"
#include "key_samples.h"
#include "support/printers.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace key_samples;
using test_support::named;
using test_support::textsShowing;
using test_support::ViewLoader;

namespace {

// The shortcuts section at the settings window's width, its height its own.
QQuickItem *loadSection(ViewLoader &loader)
{
    return loader.load(QStringLiteral("ShortcutsPaneView"), {}, {720, 900}, ViewLoader::Sizing::Width);
}

QString keyText(QQuickItem *editor)
{
    QQuickItem *label = named(named(editor, QStringLiteral("keyButton")), QStringLiteral("keyLabel"));
    return label ? label->property("text").toString() : QStringLiteral("<none>");
}

TEST(ShortcutsView, ShowsTheDefaultsWithNothingStored)
{
    ViewLoader loader({QStringLiteral("Parlio.Settings")});
    QQuickItem *section = loadSection(loader);
    ASSERT_NE(section, nullptr) << loader.warningText();
    EXPECT_EQ(textsShowing(section, QStringLiteral("Ctrl droite")).size(), 1);
    EXPECT_EQ(textsShowing(section, QStringLiteral("fn")).size(), 0);
    // Three "Choisir" labels: the hands-free, Enter and translate editors, each with no key
    // stored.
    EXPECT_EQ(textsShowing(section, QStringLiteral("Choisir")).size(), 3);
    // The reset button stays hidden while every key is at its default.
    EXPECT_FALSE(named(section, QStringLiteral("resetButton"))->isVisible());
    EXPECT_FALSE(named(section, QStringLiteral("pressEnterToggle"))->property("isOn").toBool());
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

TEST(ShortcutsView, ResetRebuildsTheEditorsFromTheSettings)
{
    // Non-default dictation and Enter keys make the reset button visible and give the Enter editor
    // "F5" to show.
    Prefs::setHotkeys({a(), b()});
    Prefs::storeKey(e(), QStringLiteral("enterHotkey"));
    ViewLoader loader({QStringLiteral("Parlio.Settings")});
    QQuickItem *section = loadSection(loader);
    ASSERT_NE(section, nullptr) << loader.warningText();
    EXPECT_EQ(keyText(named(section, QStringLiteral("enterEditor"))), QStringLiteral("F5"));
    EXPECT_TRUE(named(section, QStringLiteral("resetButton"))->isVisible());

    // Calls the reset control's action as a click would; settle lets the view rebuild the editors
    // before they are read.
    QMetaObject::invokeMethod(named(section, QStringLiteral("resetShortcuts")), "action");
    loader.settle();

    EXPECT_EQ(keyText(named(section, QStringLiteral("enterEditor"))), QStringLiteral("Choisir"));
    // The custom dictation keys no longer show and only the built-in right Ctrl remains, so the
    // button hides again.
    EXPECT_EQ(textsShowing(section, QStringLiteral("Ctrl+A")).size(), 0);
    EXPECT_EQ(textsShowing(section, QStringLiteral("Ctrl droite")).size(), 1);
    EXPECT_FALSE(named(section, QStringLiteral("resetButton"))->isVisible());
}

// Three dictation keys and an element that does not read, as another build or a hand edit
// leaves them: a save of three keys keeps two, and "Par défaut" stores the built-in keys and
// nothing else.
TEST(ShortcutsView, ResetResetsAThirdDictationKeyWrittenByHand)
{
    const auto writeByHand = [] {
        // Written straight into the store, bypassing setHotkeys: three keys plus an element whose
        // kind is "mouse", which does not read as a key.
        Prefs::d().setValue(QStringLiteral("hotkeys"),
            HotkeyDef::encodeList({rightOption(), rightControl(), e()},
                QJsonArray{QJsonObject{{QStringLiteral("kind"), QStringLiteral("mouse")}}}));
    };
    writeByHand();
    Prefs::setHotkeys({a(), b(), c()});
    // Saving three keys through setHotkeys keeps only the first two.
    EXPECT_EQ(Prefs::hotkeys(), (QList<HotkeyDef>{a(), b()}));

    // Written again because setHotkeys above replaced the hand-written value.
    writeByHand();
    ViewLoader loader({QStringLiteral("Parlio.Settings")});
    QQuickItem *section = loadSection(loader);
    ASSERT_NE(section, nullptr) << loader.warningText();
    QMetaObject::invokeMethod(named(section, QStringLiteral("resetShortcuts")), "action");
    loader.settle();

    // The stored bytes equal the built-in encoding exactly, so both the third key and the
    // unreadable element are gone.
    EXPECT_EQ(Prefs::d().data(QStringLiteral("hotkeys")).value_or(QByteArray()),
        HotkeyDef::encodeList(Prefs::builtInHotkeys()));
    EXPECT_EQ(Prefs::hotkeys(), Prefs::builtInHotkeys());
    // The right Alt key from the hand-written list no longer shows after the reset.
    EXPECT_EQ(textsShowing(section, QStringLiteral("Alt droite")).size(), 0);
    EXPECT_EQ(textsShowing(section, QStringLiteral("Ctrl droite")).size(), 1);
}

TEST(ShortcutsView, AClickRecordsAndTheNextKeyIsStored)
{
    ViewLoader loader({QStringLiteral("Parlio.Settings")});
    QQuickItem *section = loadSection(loader);
    ASSERT_NE(section, nullptr) << loader.warningText();
    QQuickItem *handsFree = named(section, QStringLiteral("handsFreeEditor"));
    // Pressing the key button starts capture: the label switches to the prompt and the shared
    // capture is pending.
    QMetaObject::invokeMethod(named(handsFree, QStringLiteral("keyButton")), "action");
    EXPECT_EQ(keyText(handsFree), QStringLiteral("Touche ou bouton…"));
    ASSERT_TRUE(KeyCapture::shared().pending());

    // The key arrives through the sections' key listener, not through the focused item, so it is
    // caught wherever the focus is.
    sectionsKeyListener().send(typedKey(96)); // F5, typed wherever the focus is
    loader.settle();

    EXPECT_EQ(keyText(handsFree), QStringLiteral("F5"));
    EXPECT_EQ(Prefs::storedKey(QStringLiteral("handsFreeHotkey")), e());
    // Once a key is stored, the editor offers its remove button.
    EXPECT_TRUE(named(handsFree, QStringLiteral("removeButton"))->isVisible());
}

} // namespace
