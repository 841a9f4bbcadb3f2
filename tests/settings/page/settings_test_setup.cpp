// The settings tests run with in-memory account doubles, a desktop that states no colour
// preference, and doubles of the sound output, the browser, the settings' system sources and
// the login item, which the tests reach through the functions below.
#include "settings_fixture.h"

#include "look/theme.h"
#include "platform/sound_output.h"
#include "platform/url_opener.h"
#include "store/launch_at_login.h"

#include "fakes/account_doubles.h"
#include "fakes/fake_desktop_color_scheme.h"
#include "support/temp_home.h"

namespace settings_test {

namespace {

struct Installed {
    FakeSettingsSources *sources = nullptr;
    std::unique_ptr<fakes::FakeLoginItem> loginItem;
    std::unique_ptr<fakes::FakeInstallLocation> location;
    fakes::FakeUrlOpener *urlOpener = nullptr;
    std::shared_ptr<fakes::FakeSoundOutput::Log> sounds;
};

Installed &installed()
{
    static Installed state;
    return state;
}

const bool registered = [] {
    test_support::onEachTest([] {
        Installed &state = installed();
        fakes::installAccountDoubles();
        look::Theme::installDesktop(std::make_unique<fakes::FakeDesktopColorScheme>());
        auto output = std::make_unique<fakes::FakeSoundOutput>();
        state.sounds = output->log();
        platform::SoundOutput::install(std::move(output));
        auto opener = std::make_unique<fakes::FakeUrlOpener>();
        state.urlOpener = opener.get();
        platform::UrlOpener::install(std::move(opener));
        auto sources = std::make_unique<FakeSettingsSources>();
        state.sources = sources.get();
        hub::SettingsSources::install(std::move(sources));
        // The last test's login state, which referred to these pieces, went with that test.
        state.loginItem = std::make_unique<fakes::FakeLoginItem>();
        state.location = std::make_unique<fakes::FakeInstallLocation>(true);
        LaunchAtLogin::install(std::make_unique<LaunchAtLogin>(*state.location, *state.loginItem));
    });
    return true;
}();

} // namespace

FakeSettingsSources &sources()
{
    return *installed().sources;
}

fakes::FakeLoginItem &loginItem()
{
    return *installed().loginItem;
}

fakes::FakeInstallLocation &installLocation()
{
    return *installed().location;
}

fakes::FakeUrlOpener &urlOpener()
{
    return *installed().urlOpener;
}

QStringList soundCalls()
{
    return installed().sounds->calls;
}

int plays(const QString &name)
{
    return static_cast<int>(soundCalls().count(name + QStringLiteral(":play")));
}

} // namespace settings_test
