#pragma once

#include "audio/local/engine.h"

namespace audio::local {

// The on-device speech engine of src/speech behind the Engine interface: loads a whisper.cpp
// model file and transcribes on its own pool of compute threads (as many as the processor has,
// at most eight), blocking the calling thread, which LocalWhisper keeps off the main thread.
// A loaded engine warms up on a thread of its own (speech::Transcriber) while the load returns.
class SpeechEngineLoader final : public EngineLoader {
public:
    platform::Outcome<std::shared_ptr<Engine>, EngineFailure> load(
        const QString &modelFile, std::stop_token stop) override;
};

} // namespace audio::local
