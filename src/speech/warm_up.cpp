#include "speech/warm_up.h"

#include "speech/decoder.h"
#include "speech/encoder.h"
#include "speech/log_mel.h"
#include "speech/model.h"
#include "speech/workspace.h"

#include <vector>

namespace speech {

void warmUp(ThreadPool &pool, const Model &model, Workspace &workspace, int positions)
{
    const HyperParameters &hp = model.hparams();
    // A second of silence: the log-mel's tables and buffers; its window feeds the encoder.
    const std::vector<float> silence(std::size_t(sampleRate), 0.0f);
    const LogMel mel = logMelSpectrogram(pool, silence, model.melFilters().data, hp.nMels);
    const EncodedAudio audio = encode(pool, model, workspace, mel.window(0, 2 * positions), positions);
    const CrossAttentionCache cross = crossAttentionCache(pool, model, workspace, audio);

    // A prompt of several tokens asking for two rows, then one step: both ways through the decoder.
    const SpecialTokens &special = model.vocabulary().special();
    SelfAttentionCache cache = emptySelfAttentionCache(model);
    const std::int32_t prompt[3] = {special.sot, special.firstLanguage, special.transcribe};
    const int rows[2] = {2, 0};
    decode(pool, model, workspace, cross, cache, prompt, rows);
    const std::int32_t step[1] = {special.timestampBegin};
    const int last[1] = {0};
    decode(pool, model, workspace, cross, cache, step, last);
}

} // namespace speech
