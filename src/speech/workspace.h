#pragma once

#include <cstddef>
#include <memory>

namespace speech {

class Model;

// The work buffers of the encoder, the cross-attention and the decoder for one model, carved
// once out of one block and reused by every window and every decoding step. Taking them fresh
// at each call cost a page fault per 4 kB page the call touched (10–15 µs each on a VM): a
// third of a base model's encoder time and two thirds of its cross-attention step.
// One computation at a time: like the thread pool it goes with, a workspace is not shared
// between threads running at once. What it holds (the encoded audio, the cross-attention keys
// and values) stays valid until the next window is encoded on it.
class Workspace {
public:
    // Room for windows of up to `positions` encoder positions (0: the model's full context) and
    // for the decoder's whole text context. Throws std::bad_alloc when memory is short.
    explicit Workspace(const Model &model, int positions = 0);

    int positions() const { return positions_; }
    std::size_t bytes() const { return bytes_; }
    // Whether it was made for this model's sizes with room for `positions`.
    bool fits(const Model &model, int positions) const;

    // The encoder's buffers, for up to positions() rows of the model's width n.
    float *wide() const
    {
        return wide_;
    } // the convolutions' unrolled inputs, then the MLP's hidden rows (4n)
    float *triple() const { return triple_; } // the first convolution's output, then q|k|v rows (3n)
    float *state() const { return state_; } // the residual stream, then the encoded audio
    float *normed() const { return normed_; }
    float *attended() const { return attended_; }
    // Layer `layer`'s cross-attention keys or values: room for positions()·n values of
    // crossValueBytes() each (4 when a layer keeps them in f32, else 2).
    std::byte *crossRows(bool ofValues, int layer) const;
    std::size_t crossValueBytes() const { return crossValueBytes_; }

    // The decoder's buffers, for up to the text context's rows.
    float *tokens() const { return tokens_; } // the residual stream (n)
    float *tokensNormed() const { return tokensNormed_; }
    float *query() const { return query_; }
    float *tokensAttended() const { return tokensAttended_; }
    float *tokensHidden() const { return tokensHidden_; } // 4n

private:
    std::shared_ptr<std::byte> block_;
    std::size_t bytes_ = 0;
    int positions_ = 0;
    int width_ = 0, mels_ = 0, textLayers_ = 0, textContext_ = 0;
    std::size_t crossValueBytes_ = 0;
    std::size_t crossLayerBytes_ = 0;
    float *wide_ = nullptr, *triple_ = nullptr, *state_ = nullptr, *normed_ = nullptr, *attended_ = nullptr;
    std::byte *cross_ = nullptr;
    float *tokens_ = nullptr, *tokensNormed_ = nullptr, *query_ = nullptr, *tokensAttended_ = nullptr,
          *tokensHidden_ = nullptr;
};

} // namespace speech
