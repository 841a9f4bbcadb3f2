/*
 * Sizes and places every work buffer of a Workspace inside one block. The same layout lambda runs
 * twice: first through a Carver with no base, which only totals the aligned sizes, then through a
 * Carver over the allocated block, which hands out pointers at the same offsets. The width of the
 * cross-attention values is chosen from the model's layers. fits compares the recorded sizes, so a
 * workspace can be reused for another model of the same shape. crossRows finds each layer's key
 * and value slots.
 */
#include "speech/workspace.h"

#include "speech/model.h"
#include "speech/page_block.h"

#include <algorithm>
#include <new>

namespace speech {

namespace {

// Each buffer's size is rounded up to a multiple of this, so every buffer's offset from the
// block's start is a multiple of 64.
constexpr std::size_t alignment = 64;

std::size_t alignUp(std::size_t bytes)
{
    // For example, 100 bytes gives (100 + 63) / 64 · 64 = 128, 128 stays 128, and 0 stays 0.
    return (bytes + alignment - 1) / alignment * alignment;
}

// Lays buffers out one after the other: a first pass counts, a second hands out addresses.
class Carver {
public:
    explicit Carver(std::byte *base = nullptr)
        : base_(base)
    {
    }
    std::byte *take(std::size_t bytes)
    {
        // With no base, it returns null and only counts, so the counting pass touches no memory;
        // used_ grows the same way in both passes, which keeps the offsets equal.
        std::byte *at = base_ ? base_ + used_ : nullptr;
        used_ += alignUp(bytes);
        return at;
    }
    float *floats(std::size_t count) { return reinterpret_cast<float *>(take(count * sizeof(float))); }
    std::size_t used() const { return used_; }

private:
    std::byte *base_;
    std::size_t used_ = 0;
};

// A layer whose weights are stored below f32 keeps its cross-attention keys and values in f16
// (decoder.h); room for f32 if any layer keeps f32.
std::size_t crossValueBytesOf(const Model &model)
{
    // The first f32 layer decides, so a single f32 layer gives every layer's slot 4 bytes per
    // value.
    for (const DecoderLayer &layer : model.decoder().layers)
        if (layer.crossAttn.keyWeight->type == TensorType::F32)
            return sizeof(float);
    return sizeof(std::uint16_t);
}

} // namespace

Workspace::Workspace(const Model &model, int positions)
{
    const HyperParameters &hp = model.hparams();
    // A value of 0 or less means the full audio context, and larger requests are clamped to it:
    // 3000 with a context of 1500 gives 1500.
    positions_ = positions > 0 ? std::min(positions, hp.nAudioCtx) : hp.nAudioCtx;
    width_ = hp.nAudioState;
    mels_ = hp.nMels;
    textLayers_ = hp.nTextLayer;
    textContext_ = hp.nTextCtx;
    crossValueBytes_ = crossValueBytesOf(model);

    const std::size_t rows = std::size_t(positions_), n = std::size_t(width_);
    // wide serves both the MLP's hidden rows (4n per row) and the convolutions' unrolled inputs
    // (2·3·mels per row), so it takes the larger; with n = 512 and 80 mels that is 2048 against
    // 480 floats per row.
    const std::size_t wideFloats = std::max(rows * 4 * n, 2 * rows * 3 * std::size_t(mels_));
    crossLayerBytes_ = alignUp(rows * n * crossValueBytes_);
    const std::size_t text = std::size_t(textContext_);
    const auto carve = [&](Carver &c) {
        wide_ = c.floats(wideFloats);
        triple_ = c.floats(rows * 3 * n);
        state_ = c.floats(rows * n);
        normed_ = c.floats(rows * n);
        attended_ = c.floats(rows * n);
        // Two slots per text layer, one for keys and one for values.
        cross_ = c.take(crossLayerBytes_ * 2 * std::size_t(textLayers_));
        tokens_ = c.floats(text * n);
        tokensNormed_ = c.floats(text * n);
        query_ = c.floats(text * n);
        tokensAttended_ = c.floats(text * n);
        tokensHidden_ = c.floats(text * 4 * n);
    };
    Carver counting;
    carve(counting);
    bytes_ = counting.used();
    // The layout must not change between the passes, or the pointers would run past bytes_.
    block_ = hugePageBlock(bytes_);
    if (!block_)
        throw std::bad_alloc();
    Carver placing(block_.get());
    carve(placing);
}

bool Workspace::fits(const Model &model, int positions) const
{
    const HyperParameters &hp = model.hparams();
    // A smaller window fits, and so does narrower cross storage (f16 into room sized for f32), but
    // not wider.
    return positions <= positions_ && hp.nAudioState == width_ && hp.nMels == mels_
        && hp.nTextLayer == textLayers_ && hp.nTextCtx == textContext_
        && crossValueBytesOf(model) <= crossValueBytes_;
}

std::byte *Workspace::crossRows(bool ofValues, int layer) const
{
    // The slots run key0, value0, key1, value1 and so on, so layer 2's values start 5 ·
    // crossLayerBytes_ into the cross area.
    return cross_ + crossLayerBytes_ * (2 * std::size_t(layer) + (ofValues ? 1 : 0));
}

} // namespace speech
