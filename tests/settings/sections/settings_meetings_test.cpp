// The meetings and permissions sections: their rows, the live-text follow-up against a fake
// meeting flow, and the Accessibility fix against a fake accessibility bus.
#include "platform/accessibility_bus.h"
#include "settings/settings_meetings.h"
#include "settings/settings_permissions.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "fakes/fake_accessibility_bus.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

// Counts each startLive and stopLive call, and answers recording() from inRecording so each case
// can set the meeting phase before the call under test.
class FakeMeetings final : public MeetingLiveSwitch {
public:
    bool inRecording = false;
    int starts = 0;
    int stops = 0;
    bool recording() const override { return inRecording; }
    void startLive() override { ++starts; }
    void stopLive() override { ++stops; }
};

// One case: what is stored under meetingLiveText, whether a meeting is recording, and how many
// start and stop calls liveTextStored should make.
struct LiveCase {
    const char *what;
    std::optional<bool> stored; // none: the key unset
    bool recording;
    int starts;
    int stops;
};

class LiveTextTest : public ::testing::TestWithParam<LiveCase> { };

TEST_P(LiveTextTest, FollowsTheStoredSetting)
{
    const LiveCase &c = GetParam();
    // The key is written only when the case has a value, so the last case reads whatever the store
    // gives for a missing key.
    if (c.stored)
        Prefs::d().setValue(QStringLiteral("meetingLiveText"), *c.stored);
    FakeMeetings meetings;
    meetings.inRecording = c.recording;
    // The fake goes in before liveTextStored runs, since the expected counts are read back from
    // it.
    MeetingLiveSwitch::install(&meetings);
    SettingsMeetings::liveTextStored();
    EXPECT_EQ(meetings.starts, c.starts) << c.what;
    EXPECT_EQ(meetings.stops, c.stops) << c.what;
}

// "On" starts live text only while recording, "off" stops it once even when idle, and an unset key
// behaves like "on": for example, {"off while idle", false, false, 0, 1} expects no start and one
// stop.
INSTANTIATE_TEST_SUITE_P(Phases, LiveTextTest,
    ::testing::Values(LiveCase{"on while recording", true, true, 1, 0},
        LiveCase{"on while idle", true, false, 0, 0}, LiveCase{"off while recording", false, true, 0, 1},
        LiveCase{"off while idle", false, false, 0, 1},
        LiveCase{"unset reads as on", std::nullopt, true, 1, 0}));

TEST(SettingsRows, PermissionsNameThePageFieldsInOrder)
{
    const QVariantList permissions = SettingsPermissions::rows();
    // Exactly three rows; the loop below then reads each row's "field" entry in order.
    ASSERT_EQ(permissions.size(), 3);
    QStringList fields;
    for (const QVariant &row : permissions)
        fields.append(row.toMap().value(QStringLiteral("field")).toString());
    EXPECT_EQ(
        fields, (QStringList{QStringLiteral("mic"), QStringLiteral("trusted"), QStringLiteral("screen")}));
    EXPECT_EQ(
        permissions[2].toMap().value(QStringLiteral("title")), QStringLiteral("Son des autres (réunions)"));
}

TEST(PermissionFixes, AccessibilityAsksTheSessionToEnableTheBusAndAnswersTheNewState)
{
    auto owned = std::make_unique<fakes::FakeAccessibilityBus>(false);
    // The raw pointer is taken before the move, because owned is empty once install has taken it;
    // the test then steers and reads the fake through bus.
    fakes::FakeAccessibilityBus *bus = owned.get();
    platform::AccessibilityBus::install(std::move(owned));
    // A session that refuses leaves the row asking.
    bus->acceptsEnable = false;
    // A refused request still counts: the fix answers false and enableRequests becomes 1.
    EXPECT_EQ(SettingsPermissions::fix(QStringLiteral("accessibility")), QVariant(false));
    EXPECT_EQ(bus->enableRequests, 1);
    bus->acceptsEnable = true;
    EXPECT_EQ(SettingsPermissions::fix(QStringLiteral("accessibility")), QVariant(true));
    EXPECT_EQ(bus->enableRequests, 2);
    // Once the bus reports enabled, a further fix answers true without a new request, so the count
    // stays at 2.
    EXPECT_EQ(SettingsPermissions::fix(QStringLiteral("accessibility")), QVariant(true));
    EXPECT_EQ(bus->enableRequests, 2) << "already on: nothing to ask";
}

TEST(PermissionFixes, MicrophoneIsGrantedAtOnceAndScreenLeavesItToTheRefresh)
{
    EXPECT_EQ(SettingsPermissions::fix(QStringLiteral("microphone")), QVariant(true));
    // Screen gets no answer at all: an invalid QVariant rather than false.
    EXPECT_FALSE(SettingsPermissions::fix(QStringLiteral("screen")).isValid());
}

} // namespace
