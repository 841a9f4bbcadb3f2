#include "speech/tokenizer.h"

#include "speech/pre_split.h"
#include "speech/unicode_classes.h"

#include <queue>

namespace speech {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// The number of bytes at the end of `bytes` that start a UTF-8 character without finishing
// it and could still finish it (0 when the text ends on a whole character or on bytes that
// can never become one).
std::size_t incompleteTail(std::string_view bytes)
{
    const std::size_t n = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto lead = static_cast<unsigned char>(bytes[n - back]);
        if ((lead & 0xc0) == 0x80)
            continue; // a continuation byte: the lead is further back
        std::size_t need = 0;
        if (lead >= 0xc2 && lead <= 0xdf)
            need = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
            need = 3;
        else if (lead >= 0xf0 && lead <= 0xf4)
            need = 4;
        if (need <= back)
            return 0;
        if (back >= 2) { // the second byte's range depends on the lead (no overlong, no surrogate)
            const auto second = static_cast<unsigned char>(bytes[n - back + 1]);
            const unsigned char lo = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
            const unsigned char hi = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
            if (second < lo || second > hi)
                return 0;
        }
        return back;
    }
    return 0;
}

} // namespace

std::string validUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const auto decoded = unicode::decodeAt(bytes, at);
        if (decoded.c == unicode::invalid)
            out += replacement;
        else
            out += bytes.substr(at, decoded.length);
        at += decoded.length;
    }
    return out;
}

Tokenizer::Tokenizer(const Vocabulary &vocabulary)
    : vocabulary_(vocabulary)
{
}

std::vector<std::int32_t> Tokenizer::encode(std::string_view text) const
{
    std::vector<std::int32_t> ids;
    for (const std::string_view piece : preSplit(text))
        encodePiece(piece, ids);
    return ids;
}

void Tokenizer::encodePiece(std::string_view piece, std::vector<std::int32_t> &out) const
{
    if (const auto whole = vocabulary_.find(piece)) {
        out.push_back(*whole);
        return;
    }
    // Parts as a linked list over byte offsets; candidate merges in a queue ordered by rank,
    // then by position, so that equal ranks merge left first. A queued merge is stale once
    // either of its parts changed; the part's length at queueing time tells.
    const std::size_t n = piece.size();
    std::vector<std::size_t> length(n, 1), prev(n), next(n);
    for (std::size_t i = 0; i < n; ++i) {
        prev[i] = i - 1; // wraps to max for the first part
        next[i] = i + 1;
    }
    struct Merge {
        std::int32_t rank;
        std::size_t left;
        std::size_t leftLength;
        std::size_t rightLength;
        bool operator>(const Merge &o) const { return rank != o.rank ? rank > o.rank : left > o.left; }
    };
    std::priority_queue<Merge, std::vector<Merge>, std::greater<>> queue;
    const auto consider = [&](std::size_t left) {
        if (left >= n || next[left] >= n)
            return;
        const std::size_t right = next[left];
        if (const auto rank = vocabulary_.find(piece.substr(left, length[left] + length[right])))
            queue.push({*rank, left, length[left], length[right]});
    };
    for (std::size_t i = 0; i + 1 < n; ++i)
        consider(i);
    while (!queue.empty()) {
        const Merge m = queue.top();
        queue.pop();
        const std::size_t right = next[m.left];
        if (length[m.left] != m.leftLength || right >= n || length[right] != m.rightLength)
            continue;
        length[m.left] += length[right];
        length[right] = 0;
        next[m.left] = next[right];
        if (next[right] < n)
            prev[next[right]] = m.left;
        if (prev[m.left] < n)
            consider(prev[m.left]);
        consider(m.left);
    }
    for (std::size_t i = 0; i < n; i = next[i]) {
        const auto id = vocabulary_.find(piece.substr(i, length[i]));
        // Every single byte has a token (the vocabulary checks it), so every part is found.
        out.push_back(id ? *id : 0);
    }
}

std::string Tokenizer::decode(std::span<const std::int32_t> ids) const
{
    std::string bytes;
    for (const std::int32_t id : ids)
        bytes += vocabulary_.bytes(id);
    return validUtf8(bytes);
}

std::string Utf8Stream::push(std::string_view bytes)
{
    pending_ += bytes;
    const std::size_t keep = incompleteTail(pending_);
    std::string ready = validUtf8(std::string_view(pending_).substr(0, pending_.size() - keep));
    pending_.erase(0, pending_.size() - keep);
    return ready;
}

std::string Utf8Stream::finish()
{
    std::string rest = validUtf8(pending_);
    pending_.clear();
    return rest;
}

} // namespace speech
