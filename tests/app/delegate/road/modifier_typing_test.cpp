// A dictation key that is a modifier never changes what the user types with it, on a real X
// server with the French layout: AltGr chords held for any time before their key type exactly
// their characters into the test application, and right Ctrl's shortcuts still act, with no
// request to the relay, no key typed by Parlio, no history entry and the sound on afterwards.
#include "road_rig.h"

#include "app/delegate/app_delegate.h"
#include "platform/key_sender.h"
#include "platform/reset_registry.h"
#include "store/prefs.h"
#include "store/stats.h"
#include "store/store.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using road_test::RoadRig;
using road_test::spinFor;

// X key codes (evdev) and what they type on the French layout.
constexpr unsigned xRightAlt = 108, xRightControl = 105;
constexpr unsigned xA = 24, xB = 56, xC = 54, xE = 26, xX = 53;
constexpr unsigned xAGrave = 19; // "à", AltGr: "@"
constexpr unsigned xQuote = 12; // "\"", AltGr: "#"

// The real key sender, writing down what Parlio types.
class WatchedSender final : public platform::KeySender {
public:
    bool send(platform::KeyChord chord) override
    {
        sent.push_back(chord);
        return real.send(chord);
    }
    platform::XTestKeySender real;
    std::vector<platform::KeyChord> sent;
};

class ModifierTyping : public ::testing::TestWithParam<double> {
protected:
    static void SetUpTestSuite()
    {
        fifos = new QTemporaryDir(QStringLiteral("/tmp/parlio-typing-XXXXXX"));
        pulse = new test_support::PrivatePulse({road_test::microphoneModule(fifos->path())});
        QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("fr")});
    }
    static void TearDownTestSuite()
    {
        QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us")});
        delete pulse;
        delete fifos;
    }

    void SetUp() override
    {
        rig = std::make_unique<RoadRig>(*pulse, fifos->path());
        ASSERT_EQ(rig->start(), QString());
        auto owned = std::make_unique<WatchedSender>();
        sender = owned.get();
        platform::KeySender::install(std::move(owned));
        ASSERT_TRUE(rig->target().command(QStringLiteral("set editable ")));
    }
    void TearDown() override { rig.reset(); }

    // Holds `modifier` for `seconds` (the event loop running, as the user's hold would let
    // Parlio act), types `key` and lets go.
    void chord(unsigned modifier, unsigned key, double seconds)
    {
        test_x11::XTestInput &keys = rig->keyboard();
        keys.press(modifier);
        keys.sync();
        spinFor(int(seconds * 1000));
        keys.tap(key);
        keys.release(modifier);
        keys.sync();
    }
    void type(unsigned key)
    {
        rig->keyboard().tap(key);
        rig->keyboard().sync();
    }

    // Nothing of a dictation is left, nor was anything sent or kept muted, nor typed but (under
    // a held Ctrl, once a take started) the selection's Ctrl+C, which is still Ctrl+C.
    void nothingHappened(bool takeMayShow, bool copyMayGo = false)
    {
        ASSERT_TRUE(road_test::spinUntil([&] { return !rig->delegate().busy(); }));
        const platform::KeyChord copy{platform::SentKey::C, true};
        for (const platform::KeyChord &chord : sender->sent) {
            EXPECT_TRUE(copyMayGo && takeMayShow && chord == copy) << "Parlio typed a key";
        }
        EXPECT_TRUE(rig->relay().posts().isEmpty());
        if (!takeMayShow) {
            EXPECT_EQ(rig->relay().warmUps(), 0);
        }
        EXPECT_TRUE(road_test::spinUntil([&] { return rig->outputMuted() == false; }, 3000));
        Store::flush();
        EXPECT_TRUE(Store::shared().items().isEmpty());
        EXPECT_EQ(Store::shared().stats().all.count, 0);
    }

    static inline QTemporaryDir *fifos = nullptr;
    static inline test_support::PrivatePulse *pulse = nullptr;
    std::unique_ptr<RoadRig> rig;
    WatchedSender *sender = nullptr;
};

// AltGr is right Alt on the French layout; the user kept it as the dictation key.
TEST_P(ModifierTyping, AltGrCharactersAreTypedExactlyWhateverTheHold)
{
    const double hold = GetParam();
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 61, 0x40, QStringLiteral("⌥ droite")}});
    type(xA);
    chord(xRightAlt, xAGrave, hold);
    type(xB);
    chord(xRightAlt, xQuote, hold);
    type(xC);
    chord(xRightAlt, xE, hold);
    EXPECT_TRUE(rig->fieldReads(QStringLiteral("a@b#c€"))) << rig->target().editableText().toStdString();
    nothingHappened(hold > 0.3);
}

// Right Ctrl, the built-in key: Ctrl+A still selects the whole field, which "x" then replaces,
// and the user's clipboard is as it was.
TEST_P(ModifierTyping, RightControlShortcutsActAsWithoutParlio)
{
    const double hold = GetParam();
    const QString copied = QStringLiteral("ce que j'avais copié");
    ASSERT_TRUE(rig->target().command(QStringLiteral("clipboard-text ") + copied));
    ASSERT_TRUE(rig->target().command(QStringLiteral("set editable bonjour")));
    chord(xRightControl, xA, hold);
    type(xX);
    EXPECT_TRUE(rig->fieldReads(QStringLiteral("x"))) << rig->target().editableText().toStdString();
    nothingHappened(hold > 0.3, true);
    std::optional<QString> clipboard;
    EXPECT_TRUE(road_test::spinUntil([&] { return (clipboard = rig->clipboardText()) == copied; }, 5000))
        << (clipboard ? clipboard->toStdString() : "(nothing)");
}

INSTANTIATE_TEST_SUITE_P(Holds, ModifierTyping, ::testing::Values(0.05, 0.25, 0.7, 1.5));

} // namespace
