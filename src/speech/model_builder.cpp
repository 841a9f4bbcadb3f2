/*
 * Turns the loader's checked parts into a Model. allocate() takes one block sized for all tensors.
 * addTensor() then hands out consecutive 64-byte-aligned slots in that block for the caller to
 * fill. finish() resolves each layer's weights by their file names and gives up the model. The
 * calls must come in that order: slots are carved from the block allocate() stored, and finish()
 * moves the model out.
 */
#include "speech/model_builder.h"

#include "speech/page_block.h"

namespace speech {

ModelBuilder::ModelBuilder(HyperParameters hparams, MelFilters mel, Vocabulary vocabulary)
    : model_(new Model(hparams, std::move(mel), std::move(vocabulary)))
{
}

bool ModelBuilder::allocate(std::size_t bytes)
{
    model_->arena_ = hugePageBlock(bytes);
    // capacity_ records the block's size only when the allocation succeeded.
    capacity_ = model_->arena_ ? bytes : 0;
    return model_->arena_ != nullptr;
}

std::byte *ModelBuilder::addTensor(const std::string &name, TensorType type, int nDims,
    const std::array<std::int64_t, 4> &ne, std::size_t bytes)
{
    Tensor t;
    t.name = name;
    t.type = type;
    t.nDims = nDims;
    t.ne = ne;
    t.bytes = bytes;
    // Each slot starts where the previous one's rounded-up size ended, e.g. a 100-byte tensor
    // advances used_ to 128, so the next data stays on a 64-byte boundary.
    std::byte *slot = model_->arena_.get() + used_;
    t.data = slot;
    used_ += std::size_t(alignUp(bytes));
    // weightBytes_ sums the unpadded sizes, so it can be less than the block's size.
    model_->weightBytes_ += bytes;
    model_->tensors_.push_back(std::move(t));
    return slot;
}

std::unique_ptr<Model> ModelBuilder::finish()
{
    Model &m = *model_;
    // Every lookup goes through Model::find, so a name that was never added leaves a null pointer
    // in the weight structs.
    const auto get = [&m](const std::string &name) { return m.find(name); };
    const auto layerNorm = [&](const std::string &prefix) {
        return LayerNormWeights{get(prefix + ".weight"), get(prefix + ".bias")};
    };
    const auto attention = [&](const std::string &p) {
        return AttentionWeights{get(p + ".query.weight"), get(p + ".query.bias"), get(p + ".key.weight"),
            get(p + ".value.weight"), get(p + ".value.bias"), get(p + ".out.weight"), get(p + ".out.bias")};
    };
    const auto mlp = [&](const std::string &p) {
        return MlpWeights{
            get(p + "mlp.0.weight"), get(p + "mlp.0.bias"), get(p + "mlp.2.weight"), get(p + "mlp.2.bias")};
    };

    EncoderWeights &e = m.encoder_;
    e.positionalEmbedding = get("encoder.positional_embedding");
    e.conv1Weight = get("encoder.conv1.weight");
    e.conv1Bias = get("encoder.conv1.bias");
    e.conv2Weight = get("encoder.conv2.weight");
    e.conv2Bias = get("encoder.conv2.bias");
    for (int i = 0; i < m.hparams_.nAudioLayer; ++i) {
        // Layer prefixes end in a dot, which is why mlp() appends "mlp.0" directly, giving e.g.
        // "encoder.blocks.0.mlp.0.weight".
        const std::string p = "encoder.blocks." + std::to_string(i) + ".";
        e.layers.push_back(
            {layerNorm(p + "attn_ln"), attention(p + "attn"), layerNorm(p + "mlp_ln"), mlp(p)});
    }
    e.lnPost = layerNorm("encoder.ln_post");

    DecoderWeights &d = m.decoder_;
    d.positionalEmbedding = get("decoder.positional_embedding");
    d.tokenEmbedding = get("decoder.token_embedding.weight");
    for (int i = 0; i < m.hparams_.nTextLayer; ++i) {
        const std::string p = "decoder.blocks." + std::to_string(i) + ".";
        d.layers.push_back({layerNorm(p + "attn_ln"), attention(p + "attn"), layerNorm(p + "cross_attn_ln"),
            attention(p + "cross_attn"), layerNorm(p + "mlp_ln"), mlp(p)});
    }
    d.ln = layerNorm("decoder.ln");
    // Moving out leaves the builder without a model.
    return std::move(model_);
}

} // namespace speech
