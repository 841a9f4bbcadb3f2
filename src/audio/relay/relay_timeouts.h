#pragma once

#include <chrono>

// How long each caller lets one relay exchange take. The values are the product's; tests
// install shorter ones through Relay::setTimeouts().
struct RelayTimeouts {
    using ms = std::chrono::milliseconds;
    ms dictation{30'000}; // transcription of a dictation
    ms pieces{30'000}; // pieces sent while the user speaks
    ms meetingTimed{300'000}; // a meeting track with timestamps
    ms meetingPlain{300'000}; // a meeting track as one plain transcript
    ms meetingSlices{45'000}; // live meeting transcript slices
    ms cleanup{12'000}; // clean-up and translation of a dictation
    ms learner{10'000}; // learning names from corrections
    ms commands{30'000}; // voice commands
    ms summary{180'000}; // meeting summary
    ms warmUp{5'000}; // the warm-up request
};
