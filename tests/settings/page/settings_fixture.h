#pragma once

#include "settings/settings_page_sources.h"

#include "fakes/fake_install_location.h"
#include "fakes/fake_login_item.h"
#include "fakes/fake_sound_output.h"
#include "fakes/fake_url_opener.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

// What every settings test starts from (reset before each test): fresh settings, the
// theme's defaults on a desktop with no preference, sounds going to a recording output,
// the login item of an installed copy not registered yet, no links to the tutorial, the
// windows or the tour, and the system sources below.
namespace settings_test {

// The system as the settings page sees it, set by the test.
class FakeSettingsSources final : public hub::SettingsSources {
public:
    bool trust = false;
    bool microphone = true;
    bool screenAccess = true;
    QList<hub::InputDevice> devices;
    hub::UpdateStatus *updaterObject = nullptr;
    // When set, fetchInputs() keeps its callers waiting until answerInputs(), as the sound
    // server's answer comes later.
    bool deferInputs = false;
    mutable QList<std::function<void(QList<hub::InputDevice>)>> waitingForInputs;

    bool trusted() const override { return trust; }
    bool microphoneAllowed() const override { return microphone; }
    bool screenAllowed() const override { return screenAccess; }
    QList<hub::InputDevice> inputs() const override { return devices; }
    void fetchInputs(std::function<void(QList<hub::InputDevice>)> done) const override
    {
        if (deferInputs)
            waitingForInputs.append(std::move(done));
        else
            done(devices);
    }
    void answerInputs()
    {
        for (const auto &done : std::exchange(waitingForInputs, {}))
            done(devices);
    }
    hub::UpdateStatus *updater() const override { return updaterObject; }
    LocalWhisper *localWhisper() const override { return nullptr; }
};

FakeSettingsSources &sources();
fakes::FakeLoginItem &loginItem();
fakes::FakeInstallLocation &installLocation();
fakes::FakeUrlOpener &urlOpener();
// Every call made on a sound player, in order ("tick:play", "done:play", …).
QStringList soundCalls();
// How many times `name` was played.
int plays(const QString &name);

} // namespace settings_test
