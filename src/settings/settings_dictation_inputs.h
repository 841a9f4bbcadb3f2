#pragma once

#include "settings/settings_page_sources.h"

// Hands the settings page the microphones of the sound server (AudioInputs::list()), so
// that the dictation section lists them: fills in the links the application makes the
// settings' sources with. Tests install their own settings sources instead.
void linkSettingsAudioInputs(hub::DesktopSettingsSources::Links &links);
