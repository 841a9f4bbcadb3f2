#include "settings/settings_dictation_inputs.h"

#include "audio/audio_inputs.h"
#include "settings/settings_page_sources.h"

namespace {

QList<hub::InputDevice> devicesOf(const QList<AudioInputs::Input> &inputs)
{
    QList<hub::InputDevice> devices;
    for (const AudioInputs::Input &input : inputs)
        devices.append({input.id, input.name});
    return devices;
}

} // namespace

void registerSettingsAudioInputs()
{
    hub::DesktopSettingsSources::setInputLister([] { return devicesOf(AudioInputs::list()); });
    hub::DesktopSettingsSources::setInputFetcher([](std::function<void(QList<hub::InputDevice>)> done) {
        AudioInputs::listLater(
            [done = std::move(done)](const QList<AudioInputs::Input> &inputs) { done(devicesOf(inputs)); });
    });
}
