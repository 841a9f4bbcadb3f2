// What the page asks of a Linux desktop: trust is the accessibility bus, the microphone
// and the screen need no permission, and the other parts hand in their services.
#include "settings/settings_page_sources.h"

#include "audio/local/on_device_model.h"
#include "audio/local_whisper.h"
#include "platform/accessibility_bus.h"
#include "update/updater.h"

#include "fakes/fake_accessibility_bus.h"
#include "settings/sections/fake_local_whisper.h"

#include <gtest/gtest.h>

namespace {

// Each test installs a fresh fake bus before sources is built. It starts disabled, as the trust
// test's first check shows.
class DesktopSources : public ::testing::Test {
protected:
    DesktopSources()
    {
        auto bus = std::make_unique<fakes::FakeAccessibilityBus>();
        // The raw pointer is kept before the move, because the unique_ptr is empty afterwards.
        this->bus = bus.get();
        platform::AccessibilityBus::install(std::move(bus));
    }

    // Tests flip this fake's fields to steer what sources reports.
    fakes::FakeAccessibilityBus *bus = nullptr;
    // Built with no links, so it shows the defaults: no inputs, no updater, and the shared speech
    // model.
    hub::DesktopSettingsSources sources;
};

TEST_F(DesktopSources, TrustFollowsTheAccessibilityBus)
{
    EXPECT_FALSE(sources.trusted());
    bus->enabled = true;
    // Turning the flag on after construction changes the answer, so trust is read at each call.
    EXPECT_TRUE(sources.trusted());
}

TEST_F(DesktopSources, MicrophoneAndScreenAreAlwaysAllowed)
{
    EXPECT_TRUE(sources.microphoneAllowed());
    EXPECT_TRUE(sources.screenAllowed());
}

TEST_F(DesktopSources, ListsNoInputUnlessTheAudioChainHandsInItsLister)
{
    EXPECT_TRUE(sources.inputs().isEmpty());
    hub::DesktopSettingsSources::Links links;
    links.listInputs = [] {
        return QList<hub::InputDevice>{{QStringLiteral("usb"), QStringLiteral("Micro")}};
    };
    const hub::DesktopSettingsSources linked(std::move(links));
    EXPECT_EQ(linked.inputs(), (QList<hub::InputDevice>{{QStringLiteral("usb"), QStringLiteral("Micro")}}));
}

TEST_F(DesktopSources, FetchesInputsThroughTheFetcherHandedInElseTheLister)
{
    const QList<hub::InputDevice> micro{{QStringLiteral("usb"), QStringLiteral("Micro")}};
    hub::DesktopSettingsSources::Links links;
    links.listInputs = [micro] { return micro; };
    std::optional<QList<hub::InputDevice>> got;
    // With no fetcher handed in, the callback runs before fetchInputs returns, with the lister's
    // list.
    hub::DesktopSettingsSources(links).fetchInputs(
        [&got](const QList<hub::InputDevice> &devices) { got = devices; });
    EXPECT_EQ(got, micro) << "without a fetcher the lister answers at once";

    std::function<void(QList<hub::InputDevice>)> pending;
    links.fetchInputs
        = [&pending](std::function<void(QList<hub::InputDevice>)> done) { pending = std::move(done); };
    got.reset();
    hub::DesktopSettingsSources(links).fetchInputs(
        [&got](const QList<hub::InputDevice> &devices) { got = devices; });
    EXPECT_FALSE(got.has_value());
    ASSERT_TRUE(bool(pending));
    // An empty list delivered later still reaches the callback, as an empty value rather than
    // none.
    pending({});
    EXPECT_EQ(got, QList<hub::InputDevice>());
}

TEST_F(DesktopSources, ForgetsAServiceHandedInOnceItIsGone)
{
    EXPECT_EQ(sources.updater(), nullptr);
    auto updater = std::make_unique<Updater>(nullptr);
    hub::DesktopSettingsSources::Links links;
    links.updater = updater.get();
    const hub::DesktopSettingsSources linked(std::move(links));
    EXPECT_EQ(linked.updater(), updater.get());
    // Once the updater is destroyed, updater() returns null, so the link follows the object's
    // lifetime.
    updater.reset();
    EXPECT_EQ(linked.updater(), nullptr);
}

TEST_F(DesktopSources, SpeechModelIsTheSharedOnDeviceModelUnlessAnotherIsHandedIn)
{
    LocalWhisper *model = sources.localWhisper();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model, &LocalWhisper::shared());
    // The default model is the on-device kind, not merely any LocalWhisper.
    EXPECT_NE(qobject_cast<audio::local::OnDeviceModel *>(model), nullptr);

    FakeLocalWhisper other;
    hub::DesktopSettingsSources::Links links;
    links.localWhisper = &other;
    EXPECT_EQ(hub::DesktopSettingsSources(std::move(links)).localWhisper(), &other);
}

} // namespace
