#include "hub/settings_dictation_inputs.h"

#include "audio/audio_inputs.h"
#include "hub/settings_page_sources.h"

void registerSettingsAudioInputs()
{
    hub::DesktopSettingsSources::setInputLister([] {
        QList<hub::InputDevice> devices;
        for (const AudioInputs::Input &input : AudioInputs::list())
            devices.append({input.id, input.name});
        return devices;
    });
}
