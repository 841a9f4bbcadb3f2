#pragma once

// Hands the settings page the microphones of the sound server (AudioInputs::list()), so
// that the dictation section lists them. Called once at launch; tests install their own
// settings sources instead.
void registerSettingsAudioInputs();
