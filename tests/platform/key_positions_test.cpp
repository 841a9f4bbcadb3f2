// The one table between X key codes and stored key codes, and the listener that cannot start
// without a display.
#include "platform/key_positions.h"
#include "platform/key_tap.h"
#include "platform/x11_key_tap.h"

#include <QtGlobal>

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace keys = platform::keys;

namespace {

// Checks that X key codes are stored by the key's physical place, that every X code round-trips
// through the stored code, that modifier roles follow the layout's keysyms, and that mouse buttons
// map both ways. The last test starts an X11 listener against a display that cannot exist and
// checks that it and the no-X11 listener each fail and log exactly one line, however often start
// is retried.
TEST(KeyPositions, KeysAreStoredByTheirPlace)
{
    const std::vector<std::tuple<quint32, quint16, const char *>> cases{
        {38, 0, "A on a US keyboard, Q on a French one"},
        {24, 12, "Q on a US keyboard, A on a French one"},
        {45, 40, "K"},
        {9, 53, "Escape"},
        {36, 36, "Return"},
        {65, 49, "Space"},
        {71, 96, "F5"},
        {191, 105, "F13"},
        {113, 123, "left arrow"},
        {94, 10, "the ISO key beside left Shift"},
        {108, 61, "right Alt"},
    };
    for (const auto &[x, stored, what] : cases)
        EXPECT_EQ(keys::storedKeyCode(x), stored) << what;
}

TEST(KeyPositions, EveryKeyComesBackToItsPlace)
{
    // X11 key codes run from 8 to 255, and each must come back unchanged, including codes with no
    // table entry.
    for (quint32 x = 8; x < 256; ++x)
        EXPECT_EQ(keys::xKeyCode(keys::storedKeyCode(x)), x) << x;
    // A code without its own entry is offset by otherKeyBase, which keeps the round trip above
    // working.
    EXPECT_EQ(keys::storedKeyCode(107), keys::otherKeyBase + 107) << "Print has no stored code of its own";
    // Stored code 63 has no X code, so the reverse lookup gives nothing.
    EXPECT_FALSE(keys::xKeyCode(63)) << "fn never reaches X11";
    EXPECT_FALSE(keys::xKeyCode(0xFFFF));
}

TEST(KeyPositions, ModifiersByTheLayoutsSymbols)
{
    using Role = keys::ModifierRole;
    // Both AltGr and right Alt resolve to stored code 61, the same place that X code 108 gets in
    // the table.
    EXPECT_EQ(keys::modifierForKeysym(XK_ISO_Level3_Shift), (Role{61, 0x40, keys::optionFlag}))
        << "AltGr is right Alt";
    EXPECT_EQ(keys::modifierForKeysym(XK_Alt_R), (Role{61, 0x40, keys::optionFlag}));
    EXPECT_EQ(keys::modifierForKeysym(XK_Control_R), (Role{62, 0x2000, keys::controlFlag}));
    EXPECT_EQ(keys::modifierForKeysym(XK_Shift_L), (Role{56, 0x2, keys::shiftFlag}));
    EXPECT_EQ(keys::modifierForKeysym(XK_Super_L), (Role{55, 0x8, keys::commandFlag}));
    EXPECT_FALSE(keys::modifierForKeysym(XK_a));
    // Looking up by X code 108 gives the right Alt role, whatever keysym the layout puts there.
    EXPECT_EQ(keys::modifierAtPosition(108), keys::modifierForKeysym(XK_Alt_R))
        << "compose on right Alt stays right Alt";
}

TEST(KeyPositions, MouseButtons)
{
    // X buttons 1, 3 and 2 become 0, 1 and 2; the scroll buttons 4 to 7 have no stored value.
    const std::vector<std::pair<quint32, std::optional<quint16>>> cases{
        {1, 0}, {3, 1}, {2, 2}, {8, 3}, {9, 4}, {10, 5}, {4, std::nullopt}, {7, std::nullopt}};
    for (const auto &[x, stored] : cases) {
        EXPECT_EQ(keys::storedButton(x), stored) << x;
        // Only buttons that have a stored value can be mapped back.
        if (stored) {
            EXPECT_EQ(keys::xButton(*stored), x) << x;
        }
    }
}

// Counts the lines a listener logs.
int linesSaid = 0;
void countLines(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // Only the listeners' failure line is counted, so other logging leaves the count alone.
    if (message.startsWith(QStringLiteral("Parlio : raccourcis globaux inactifs")))
        ++linesSaid;
}

TEST(KeyTap, WithoutADisplayItDoesNotStartAndSaysWhyOnce)
{
    linesSaid = 0;
    // The previous handler is restored before the final check, so later tests log as usual.
    const QtMessageHandler previous = qInstallMessageHandler(countLines);
    platform::X11KeyTap tap(QByteArrayLiteral("unix:/nowhere/no-display:77"));
    EXPECT_FALSE(tap.start());
    EXPECT_FALSE(tap.start()) << "tried again, as the coordinator's retry does";
    EXPECT_FALSE(tap.running());
    // With no connection, setGrabs reports no failed grabs, and setCapturing below must simply do
    // nothing.
    EXPECT_TRUE(tap.setGrabs({{40, 0x40000}}, {3}).empty()) << "nothing to grab, nothing failed";
    tap.setCapturing(true);
    platform::NoKeyTap none(QStringLiteral("pas de X11"));
    EXPECT_FALSE(none.start());
    EXPECT_FALSE(none.start());
    qInstallMessageHandler(previous);
    // Two starts each give one line per listener, not one per start.
    EXPECT_EQ(linesSaid, 2) << "one line for each listener";
}

} // namespace
