#include "audio/local/engine.h"

namespace audio::local {

namespace {

// Stands in until the on-device engine is linked: every model file fails to load, so the
// model's state ends in "failed" with this message rather than pretending to be ready.
class MissingEngineLoader final : public EngineLoader {
public:
    platform::Outcome<std::shared_ptr<Engine>, EngineFailure> load(const QString &, std::stop_token) override
    {
        return EngineFailure{
            QStringLiteral("Le moteur de transcription locale n’est pas disponible dans cette version.")};
    }
};

} // namespace

std::shared_ptr<EngineLoader> defaultEngineLoader()
{
    return std::make_shared<MissingEngineLoader>();
}

} // namespace audio::local
