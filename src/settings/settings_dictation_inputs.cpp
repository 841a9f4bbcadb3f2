/*
 * Fills the two input links: listInputs asks AudioInputs for its list at once, while fetchInputs
 * asks later and hands the converted list to done, each Input copied to an InputDevice by id and
 * name.
 */
#include "settings/settings_dictation_inputs.h"

#include "audio/audio_inputs.h"

namespace {

QList<hub::InputDevice> devicesOf(const QList<AudioInputs::Input> &inputs)
{
    QList<hub::InputDevice> devices;
    for (const AudioInputs::Input &input : inputs)
        devices.append({input.id, input.name});
    return devices;
}

} // namespace

void linkSettingsAudioInputs(hub::DesktopSettingsSources::Links &links)
{
    links.listInputs = [] { return devicesOf(AudioInputs::list()); };
    links.fetchInputs = [](std::function<void(QList<hub::InputDevice>)> done) {
        AudioInputs::listLater(
            [done = std::move(done)](const QList<AudioInputs::Input> &inputs) { done(devicesOf(inputs)); });
    };
}
