/*
 * Makes SpeechEngineLoader the program's engine loader.
 */
#include "audio/local/speech_engine.h"

namespace audio::local {

std::shared_ptr<EngineLoader> defaultEngineLoader()
{
    return std::make_shared<SpeechEngineLoader>();
}

} // namespace audio::local
