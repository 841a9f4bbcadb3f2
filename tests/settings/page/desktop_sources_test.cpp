// What the page asks of a Linux desktop: trust is the accessibility bus, the microphone
// and the screen need no permission, and the other parts register their services.
#include "settings/settings_page_sources.h"

#include "audio/local/on_device_model.h"
#include "audio/local_whisper.h"
#include "platform/accessibility_bus.h"
#include "update/updater.h"

#include "fakes/fake_accessibility_bus.h"
#include "fakes/scripted_local_whisper.h"

#include <gtest/gtest.h>

namespace {

class DesktopSources : public ::testing::Test {
protected:
    DesktopSources()
    {
        auto bus = std::make_unique<fakes::FakeAccessibilityBus>();
        this->bus = bus.get();
        platform::AccessibilityBus::install(std::move(bus));
    }
    ~DesktopSources() override
    {
        hub::DesktopSettingsSources::setInputLister({});
        hub::DesktopSettingsSources::setInputFetcher({});
        hub::DesktopSettingsSources::setUpdater(nullptr);
        hub::DesktopSettingsSources::setLocalWhisper(nullptr);
        LocalWhisper::install(nullptr);
    }

    fakes::FakeAccessibilityBus *bus = nullptr;
    hub::DesktopSettingsSources sources;
};

TEST_F(DesktopSources, TrustFollowsTheAccessibilityBus)
{
    EXPECT_FALSE(sources.trusted());
    bus->enabled = true;
    EXPECT_TRUE(sources.trusted());
}

TEST_F(DesktopSources, MicrophoneAndScreenAreAlwaysAllowed)
{
    EXPECT_TRUE(sources.microphoneAllowed());
    EXPECT_TRUE(sources.screenAllowed());
}

TEST_F(DesktopSources, ListsNoInputUntilTheAudioChainRegistersItsLister)
{
    EXPECT_TRUE(sources.inputs().isEmpty());
    hub::DesktopSettingsSources::setInputLister([] {
        return QList<hub::InputDevice>{{QStringLiteral("usb"), QStringLiteral("Micro")}};
    });
    EXPECT_EQ(sources.inputs(), (QList<hub::InputDevice>{{QStringLiteral("usb"), QStringLiteral("Micro")}}));
}

TEST_F(DesktopSources, FetchesInputsThroughTheRegisteredFetcherElseTheLister)
{
    const QList<hub::InputDevice> micro{{QStringLiteral("usb"), QStringLiteral("Micro")}};
    hub::DesktopSettingsSources::setInputLister([micro] { return micro; });
    std::optional<QList<hub::InputDevice>> got;
    sources.fetchInputs([&got](const QList<hub::InputDevice> &devices) { got = devices; });
    EXPECT_EQ(got, micro) << "without a fetcher the lister answers at once";

    std::function<void(QList<hub::InputDevice>)> pending;
    hub::DesktopSettingsSources::setInputFetcher(
        [&pending](std::function<void(QList<hub::InputDevice>)> done) { pending = std::move(done); });
    got.reset();
    sources.fetchInputs([&got](const QList<hub::InputDevice> &devices) { got = devices; });
    EXPECT_FALSE(got.has_value());
    ASSERT_TRUE(bool(pending));
    pending({});
    EXPECT_EQ(got, QList<hub::InputDevice>());
}

TEST_F(DesktopSources, ForgetsARegisteredServiceOnceItIsGone)
{
    auto updater = std::make_unique<Updater>(nullptr);
    hub::DesktopSettingsSources::setUpdater(updater.get());
    EXPECT_EQ(sources.updater(), updater.get());
    updater.reset();
    EXPECT_EQ(sources.updater(), nullptr);
}

TEST_F(DesktopSources, SpeechModelIsTheSharedOnDeviceModelUnlessAnotherIsRegistered)
{
    LocalWhisper *model = sources.localWhisper();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model, &LocalWhisper::shared());
    EXPECT_NE(qobject_cast<audio::local::OnDeviceModel *>(model), nullptr);

    fakes::ScriptedLocalWhisper other;
    hub::DesktopSettingsSources::setLocalWhisper(&other);
    EXPECT_EQ(sources.localWhisper(), &other);
}

} // namespace
