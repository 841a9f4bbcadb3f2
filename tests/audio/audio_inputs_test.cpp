// The microphone rules against a fake sound server: what is listed, which device is chosen,
// and when the built-in microphone stands in for a Bluetooth headset.
#include "audio/audio_inputs.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "fakes/fake_audio_sources.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using fakes::FakeAudioSources;
using platform::AudioTransport;

namespace {

// Short names for the transports used by the cases below.
constexpr auto builtIn = AudioTransport::BuiltIn;
constexpr auto bluetooth = AudioTransport::Bluetooth;
constexpr auto usb = AudioTransport::Usb;

// Each test installs a new FakeAudioSources and keeps a raw pointer to fill its list and default.
// The installed instance owns the fake, and TearDown removes it.
class AudioInputsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<FakeAudioSources>();
        server = owned.get();
        platform::AudioSources::install(std::move(owned));
    }
    void TearDown() override { platform::AudioSources::install(nullptr); }

    // micUID is always written. micName is written only for a non-null name, so an empty but
    // non-null "" is stored as an empty name.
    void choose(const QString &uid, const QString &name = {})
    {
        Prefs::d().setValue(QStringLiteral("micUID"), uid);
        if (!name.isNull())
            Prefs::d().setValue(QStringLiteral("micName"), name);
    }

    FakeAudioSources *server = nullptr;
};

// Only Yeti and the internal microphone survive. Dropped are the monitor, the
// CADefaultDeviceAggregate source, the one with zero channels, and the sources missing an
// identifier or a name. The server's order is kept.
TEST_F(AudioInputsTest, ListsMicrophonesOnlyInServerOrder)
{
    server->list = {
        FakeAudioSources::monitorOf(0, QStringLiteral("speakers")),
        FakeAudioSources::mic(1, QStringLiteral("usb-mic"), QStringLiteral("Yeti")),
        FakeAudioSources::mic(2, QStringLiteral("CADefaultDeviceAggregate-1"), QStringLiteral("Agrégat")),
        FakeAudioSources::mic(3, QStringLiteral("silent"), QStringLiteral("No channels"), usb, 0),
        FakeAudioSources::mic(4, QString(), QStringLiteral("No identifier")),
        FakeAudioSources::mic(5, QStringLiteral("no-name"), QString()),
        FakeAudioSources::mic(6, QStringLiteral("internal"), QStringLiteral("Micro interne"), builtIn),
    };
    const QList<AudioInputs::Input> expected{
        {QStringLiteral("usb-mic"), QStringLiteral("Yeti")},
        {QStringLiteral("internal"), QStringLiteral("Micro interne")},
    };
    EXPECT_EQ(AudioInputs::list(), expected);
}

// With an empty source list every query gives its empty answer, and the default name is the
// unknown placeholder.
TEST_F(AudioInputsTest, NoServerMeansNothingAnywhere)
{
    EXPECT_TRUE(AudioInputs::list().isEmpty());
    EXPECT_EQ(AudioInputs::defaultName(), AudioInputs::unknownDefaultName());
    EXPECT_EQ(AudioInputs::chosen(), std::nullopt);
    EXPECT_EQ(AudioInputs::builtInMic(), std::nullopt);
    EXPECT_EQ(AudioInputs::defaultDevice(), std::nullopt);
    EXPECT_EQ(AudioInputs::otherMic(1), std::nullopt);
    EXPECT_EQ(AudioInputs::current(), std::nullopt);
}

// A monitor as default and a default name that matches no source both give the placeholder name
// and no device. Naming usb-mic gives "Yeti" and index 1.
TEST_F(AudioInputsTest, DefaultNameFallsBackWhenTheDefaultIsUnreadableOrAMonitor)
{
    server->list = {FakeAudioSources::monitorOf(0, QStringLiteral("speakers")),
        FakeAudioSources::mic(1, QStringLiteral("usb-mic"), QStringLiteral("Yeti"))};
    server->defaultName = QStringLiteral("speakers.monitor");
    EXPECT_EQ(AudioInputs::defaultName(), AudioInputs::unknownDefaultName());
    EXPECT_EQ(AudioInputs::defaultDevice(), std::nullopt);
    server->defaultName = QStringLiteral("gone");
    EXPECT_EQ(AudioInputs::defaultName(), AudioInputs::unknownDefaultName());
    server->defaultName = QStringLiteral("usb-mic");
    EXPECT_EQ(AudioInputs::defaultName(), QStringLiteral("Yeti"));
    EXPECT_EQ(AudioInputs::defaultDevice(), 1u);
}

// An empty stored identifier matches nothing, even when the stored name is present on the server.
TEST_F(AudioInputsTest, ChosenNeedsAStoredIdentifierEvenWhenTheNameMatches)
{
    server->list = {FakeAudioSources::mic(7, QStringLiteral("usb-mic"), QStringLiteral("Yeti"))};
    choose(QString(), QStringLiteral("Yeti"));
    EXPECT_EQ(AudioInputs::chosen(), std::nullopt);
}

// old-uid has zero channels and is skipped. The name "Yeti" then finds index 4, and micUID is
// rewritten to new-uid.
TEST_F(AudioInputsTest, ChosenSkipsADeviceWithoutInputAndFindsAMovedOneByName)
{
    server->list = {
        FakeAudioSources::mic(3, QStringLiteral("old-uid"), QStringLiteral("Yeti"), usb, 0),
        FakeAudioSources::mic(4, QStringLiteral("new-uid"), QStringLiteral("Yeti")),
    };
    choose(QStringLiteral("old-uid"), QStringLiteral("Yeti"));
    EXPECT_EQ(AudioInputs::chosen(), 4u);
    EXPECT_EQ(Prefs::d().text(QStringLiteral("micUID")), QStringLiteral("new-uid"));
}

// With no match by either key the result is absent and the stored identifier is left as it was. An
// empty stored name matches nothing either.
TEST_F(AudioInputsTest, ChosenIsAbsentWhenNeitherIdentifierNorNameIsPresent)
{
    server->list = {FakeAudioSources::mic(4, QStringLiteral("usb-mic"), QStringLiteral("Yeti"))};
    choose(QStringLiteral("gone"), QStringLiteral("Rode"));
    EXPECT_EQ(AudioInputs::chosen(), std::nullopt);
    EXPECT_EQ(Prefs::d().text(QStringLiteral("micUID")), QStringLiteral("gone"));
    choose(QStringLiteral("gone"), QStringLiteral(""));
    EXPECT_EQ(AudioInputs::chosen(), std::nullopt);
}

// Which device a recording opens, for the cases of the microphone policy.
struct CurrentCase {
    const char *what;
    QList<platform::AudioSource> sources;
    const char *defaultSource;
    const char *chosenUid;
    std::optional<quint32> macMic;
    std::optional<quint32> current;
};

class CurrentInputTest : public AudioInputsTest, public ::testing::WithParamInterface<CurrentCase> { };

TEST_P(CurrentInputTest, PicksTheDeviceToRecord)
{
    const CurrentCase &c = GetParam();
    server->list = c.sources;
    // An empty C string makes the server report an empty default name.
    server->defaultName = QString::fromUtf8(c.defaultSource);
    // No name is passed, so micName is left untouched.
    choose(QString::fromUtf8(c.chosenUid));
    EXPECT_EQ(AudioInputs::macMicInsteadOfBluetooth(), c.macMic) << c.what;
    EXPECT_EQ(AudioInputs::current(), c.current) << c.what;
}

const platform::AudioSource internalMic
    = FakeAudioSources::mic(1, QStringLiteral("internal"), QStringLiteral("Interne"), builtIn);
const platform::AudioSource headset
    = FakeAudioSources::mic(2, QStringLiteral("bt"), QStringLiteral("Casque"), bluetooth);
const platform::AudioSource usbMic
    = FakeAudioSources::mic(3, QStringLiteral("usb"), QStringLiteral("Yeti"), usb);

// A Bluetooth default gives way to the built-in microphone (1) when one exists and stays (2) when
// none does. A chosen microphone that is present wins (3). A chosen one that is unplugged keeps
// the headset default (2), with no built-in substitution even though internalMic is listed. With
// no default, current is empty even though a USB microphone is present.
INSTANTIATE_TEST_SUITE_P(Policy, CurrentInputTest,
    ::testing::Values(
        CurrentCase{"headset default, built-in present", {internalMic, headset}, "bt", "", 1u, 1u},
        CurrentCase{"headset default, no built-in", {headset, usbMic}, "bt", "", std::nullopt, 2u},
        CurrentCase{"usb default", {internalMic, usbMic}, "usb", "", std::nullopt, 3u},
        CurrentCase{"chosen present wins over headset", {internalMic, headset, usbMic}, "bt", "usb",
            std::nullopt, 3u},
        CurrentCase{"chosen unplugged keeps the headset default", {internalMic, headset}, "bt", "usb",
            std::nullopt, 2u},
        CurrentCase{"no default at all", {usbMic}, "", "", std::nullopt, std::nullopt}));

// otherMic(1) skips device 1, the monitor and the aggregate, and returns 4. Unlike list(), it
// accepts the source without an identifier. otherMic(4) returns 1.
TEST_F(AudioInputsTest, OtherMicSkipsTheGivenDeviceMonitorsAndTheAggregate)
{
    server->list = {
        FakeAudioSources::mic(1, QStringLiteral("usb"), QStringLiteral("Yeti")),
        FakeAudioSources::monitorOf(2, QStringLiteral("speakers")),
        FakeAudioSources::mic(3, QStringLiteral("CADefaultDeviceAggregate-9"), QStringLiteral("Agrégat")),
        FakeAudioSources::mic(4, QString(), QStringLiteral("Sans identifiant")),
    };
    EXPECT_EQ(AudioInputs::otherMic(1), 4u);
    EXPECT_EQ(AudioInputs::otherMic(4), 1u);
}

TEST_F(AudioInputsTest, BuiltInMicIsTheFirstInternalOneWithInput)
{
    // The built-in HDMI source has zero channels and the Yeti is USB, so index 5 is chosen.
    server->list = {FakeAudioSources::mic(1, QStringLiteral("hdmi"), QStringLiteral("HDMI"), builtIn, 0),
        usbMic, FakeAudioSources::mic(5, QStringLiteral("internal"), QStringLiteral("Interne"), builtIn)};
    EXPECT_EQ(AudioInputs::builtInMic(), 5u);
}

TEST_F(AudioInputsTest, StringReadsNamesAndIdentifiers)
{
    server->list = {usbMic, FakeAudioSources::mic(8, QStringLiteral("nameless"), QString())};
    EXPECT_EQ(AudioInputs::string(3, AudioInputs::Property::Name), QStringLiteral("Yeti"));
    EXPECT_EQ(AudioInputs::string(3, AudioInputs::Property::Uid), QStringLiteral("usb"));
    // A source with an empty name gives no name, and an index the server does not list gives no
    // identifier.
    EXPECT_EQ(AudioInputs::string(8, AudioInputs::Property::Name), std::nullopt);
    EXPECT_EQ(AudioInputs::string(99, AudioInputs::Property::Uid), std::nullopt);
}

} // namespace
