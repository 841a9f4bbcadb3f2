/*
 * Loads the bytes and, on success, walks every tensor: its size must equal row bytes times rows,
 * each row is dequantised into one reused buffer, the tensors together may not exceed the file,
 * three model parts must be tied and the vocabulary must match the header.
 */
#include "fuzz/load_check.h"

#include "speech/dequantize.h"
#include "speech/model_loader.h"

#include <cmath>
#include <vector>

namespace speech::fuzz {

std::string checkLoad(std::span<const std::byte> bytes)
{
    const LoadResult loaded = loadModelFromBytes(bytes);
    // A failed load passes only with a code other than None and a non-empty message.
    if (!loaded)
        return loaded.error.code == LoadErrorCode::None || loaded.error.message.empty()
            ? "failure without a reason"
            : "";
    const Model &m = *loaded.model;
    std::size_t total = 0;
    std::vector<float> row;
    for (const Tensor &t : m.tensors()) {
        if (t.bytes != t.rowBytes() * std::size_t(t.rows()))
            return "size of " + t.name + " does not match its shape";
        total += t.bytes;
        row.resize(std::size_t(t.ne[0]));
        for (std::int64_t r = 0; r < t.rows(); ++r)
            dequantize(t.type, t.row(r), row.data(), t.ne[0]);
    }
    if (total > bytes.size())
        return "more weight bytes than the file holds";
    if (!m.encoder().lnPost.bias || !m.decoder().tokenEmbedding || !m.decoder().ln.weight)
        return "a part of the model is not tied to its tensor";
    if (m.vocabulary().size() != m.hparams().nVocab)
        return "vocabulary size differs from the header";
    return {};
}

} // namespace speech::fuzz
