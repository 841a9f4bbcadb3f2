/*
 * Builds complete synthetic model files from a ModelRecipe, with values that tests can recompute
 * one element at a time. modelBytes writes the header, Slaney mel filters, the stored tokens and
 * then each tensor of the layout that expectedTensors gives, quantised to the type typeFor picks.
 * Each value comes from valueOf: a fixed sinusoid for the encoder positional embedding, otherwise
 * a hash of seed, tensor name and index scaled by tensor kind. When the recipe has a phrase,
 * phrasePlan sets decoder values so that greedy decoding speaks that phrase. weight, weights and
 * storedType rebuild the same layout and plan, so they agree with the bytes written.
 */
#include "synthetic/synthetic_model.h"

#include "speech/tensor_layout.h"
#include "speech/vocabulary.h"
#include "synthetic/quantize.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace speech::synthetic {
namespace {

// Frequency bins per mel filter.
constexpr std::int32_t melBins = 201;

// Mixes all 64 bits of x so that nearby inputs give unrelated outputs.
std::uint64_t splitMix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Folds each byte of the name into the hash by xor then multiply.
std::uint64_t nameHash(std::string_view name)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : name)
        h = (h ^ std::uint8_t(c)) * 0x100000001b3ull;
    return h;
}

// Uniform in [-1, 1), from the seed, the tensor and the element.
float uniform(std::uint64_t tensorKey, std::int64_t index)
{
    // r >> 40 keeps the top 24 bits (0 to 2^24-1); dividing by 2^23 gives [0, 2) and subtracting 1
    // gives [-1, 1). For example, top bits equal to 2^23 give 0.
    const std::uint64_t r = splitMix(tensorKey + std::uint64_t(index) * 0x632be59bd9b4e019ull);
    return float(double(r >> 40) / double(1ull << 23) - 1.0);
}

bool endsWith(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool isLayerNormWeight(std::string_view name)
{
    return endsWith(name, "_ln.weight") || name == "encoder.ln_post.weight" || name == "decoder.ln.weight";
}

// The decoder of a model that says ModelRecipe::phrase. With the blocks passing their input
// through and no positional embedding, the final layer norm sees the previous token's
// embedding alone, and the logits are that normalised row times every row. Row i of the
// phrase lies along two directions shared with its neighbours, each row `step` times longer
// than the one before, so the longest neighbour, the next token, always wins:
//   <|notimestamps|>, <|transcribe|>, timestamps   d0
//   word 1            step   (d0 + d1)
//   word i            step^i (d(i-1) + di)
//   <|endoftext|>     step^(N+1) (dN + d(N+1))
// and <|startoftranscript|> along one more direction, with <|fr|> four times along it.
struct PhrasePlan {
    std::unordered_map<std::int32_t, std::vector<float>> rows; // token -> embedding row
};

// Directions use components 2i and 2i+1 for i up to words+2, so nState must hold 2*(words+3)
// values: three words need 12.
PhrasePlan phrasePlan(const ModelRecipe &recipe)
{
    PhrasePlan plan;
    if (recipe.phrase.empty())
        return plan;
    const HyperParameters h = hyperParameters(recipe);
    std::string error;
    const std::optional<Vocabulary> vocabulary = Vocabulary::make(h.nVocab, storedTokens(recipe), &error);
    const std::size_t words = recipe.phrase.size();
    if (!vocabulary || 2 * (words + 3) > std::size_t(recipe.nState) || words > 8)
        throw std::invalid_argument("synthetic phrase: too long for the model, or no vocabulary");
    const SpecialTokens &special = vocabulary->special();
    const std::size_t n = std::size_t(recipe.nState);
    // Unit directions of zero mean, so that the layer norm keeps them as they are.
    const auto direction = [n](std::size_t i, float length) {
        std::vector<float> row(n, 0.0f);
        row[2 * i] = length / std::sqrt(2.0f);
        row[2 * i + 1] = -length / std::sqrt(2.0f);
        return row;
    };
    const auto sum = [](std::vector<float> a, const std::vector<float> &b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] += b[i];
        return a;
    };
    constexpr float step = 3.0f;
    // Whatever ends the prompt (with or without timestamps) and every timestamp lead to word 1.
    plan.rows[special.noTimestamps] = direction(0, 1.0f);
    plan.rows[special.transcribe] = direction(0, 1.0f);
    for (int i = 0; i < SpecialTokens::timestampCount; ++i)
        plan.rows[special.timestamp(i)] = direction(0, 1.0f);
    float length = 1.0f;
    // Lengths grow by 3 per word: word 1 is 3, word 2 is 9, and end-of-text after N words is
    // 3^(N+1).
    for (std::size_t i = 1; i <= words; ++i) {
        const std::optional<std::int32_t> token = vocabulary->find(recipe.phrase[i - 1]);
        // A repeated or duplicate token would overwrite a row the chain needs, so it is refused.
        if (!token || plan.rows.count(*token))
            throw std::invalid_argument("synthetic phrase: each word must be a distinct stored token");
        length *= step;
        plan.rows[*token] = sum(direction(i - 1, length), direction(i, length));
    }
    length *= step;
    plan.rows[special.eot] = sum(direction(words, length), direction(words + 1, length));
    // SOT and the French token share one direction, so after SOT the French token, four times
    // longer, scores highest.
    plan.rows[special.sot] = direction(words + 2, 1.0f);
    plan.rows[*vocabulary->languageToken("fr")] = direction(words + 2, 4.0f);
    return plan;
}

// What the phrase decoder holds in place of a random value, if anything.
std::optional<float> phraseValue(const PhrasePlan &plan, const ExpectedTensor &t, std::int64_t index)
{
    if (plan.rows.empty())
        return std::nullopt;
    const std::string_view name = t.name;
    // With no phrase nothing is overridden. The endsWith tests match both attn.out and
    // cross_attn.out, so each block's attention outputs and second MLP layer are zero and every
    // residual branch adds nothing.
    if (name == "decoder.positional_embedding" || name == "decoder.ln.bias")
        return 0.0f;
    if (name == "decoder.ln.weight")
        return 1.0f;
    if (name.substr(0, 15) == "decoder.blocks."
        && (endsWith(name, "attn.out.weight") || endsWith(name, "attn.out.bias")
            || endsWith(name, "mlp.2.weight") || endsWith(name, "mlp.2.bias")))
        return 0.0f;
    if (name == "decoder.token_embedding.weight") {
        // Row index/ne[0] of the embedding is a token id and index%ne[0] its column.
        const auto row = plan.rows.find(std::int32_t(index / t.ne[0]));
        if (row != plan.rows.end())
            return row->second[std::size_t(index % t.ne[0])];
    }
    return std::nullopt;
}

float valueOf(const ModelRecipe &recipe, const PhrasePlan &plan, const ExpectedTensor &t, std::int64_t index)
{
    const std::string_view name = t.name;
    if (const std::optional<float> planned = phraseValue(plan, t, index))
        return *planned;
    if (name == "encoder.positional_embedding") {
        // Whisper's sinusoids: sin in the first half of each row, cos in the second.
        const std::int64_t n = t.ne[0], half = n / 2;
        const std::int64_t pos = index / n, c = index % n;
        const double step = half > 1 ? std::log(10000.0) / double(half - 1) : 0.0;
        const double angle = double(pos) * std::exp(-step * double(c % std::max<std::int64_t>(half, 1)));
        return float(c < half ? std::sin(angle) : std::cos(angle));
    }
    // The key depends only on the seed and the tensor name, so a value never depends on which
    // other tensors exist or in what order they are made.
    const std::uint64_t key = splitMix(recipe.seed ^ nameHash(name));
    const float u = uniform(key, index);
    if (isLayerNormWeight(name))
        return 1.0f + 0.05f * u;
    if (endsWith(name, ".bias") || name == "decoder.positional_embedding"
        || name == "decoder.token_embedding.weight")
        return 0.02f * u;
    // Matrices and kernels: unit variance over the fan-in, as a trained layer roughly has.
    const std::int64_t fanIn = t.ne[0] * (t.nDims == 3 ? t.ne[1] : 1);
    return u * float(std::sqrt(3.0 / double(fanIn)));
}

TensorType typeFor(const ModelRecipe &recipe, const ExpectedTensor &t)
{
    switch (t.role) {
    case TensorRole::Vector:
        return TensorType::F32;
    case TensorRole::Convolution:
        // Convolution kernels are F16 whenever the matrices are not F32, even for quantised
        // recipes.
        return recipe.matrixType == TensorType::F32 ? TensorType::F32 : TensorType::F16;
    case TensorRole::Matrix:
        return recipe.matrixType;
    }
    return TensorType::F32;
}

const ExpectedTensor *findExpected(const std::vector<ExpectedTensor> &all, std::string_view name)
{
    for (const ExpectedTensor &t : all) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

std::int32_t fileTypeOf(TensorType matrix)
{
    // Header file-type code for each matrix type; anything else falls to 1.
    switch (matrix) {
    case TensorType::F32:
        return 0;
    case TensorType::F16:
        return 1;
    case TensorType::Q4_0:
        return 2002;
    case TensorType::Q4_1:
        return 2003;
    case TensorType::Q8_0:
        return 2007;
    case TensorType::Q5_0:
        return 2008;
    case TensorType::Q5_1:
        return 2009;
    }
    return 1;
}

// Appends int32 values little-endian and raw bytes as they lie in memory.
class Out {
public:
    void i32(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::byte((std::uint32_t(v) >> (8 * i)) & 0xffu));
    }
    void raw(const void *p, std::size_t n)
    {
        const auto *b = static_cast<const std::byte *>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    std::vector<std::byte> bytes;
};

// Slaney mel scale, linear below 1 kHz and logarithmic above.
double hzToMel(double f)
{
    // Below 1 kHz each mel is 200/3 Hz, so 1 kHz is mel 15; above, each mel multiplies the
    // frequency by 6.4^(1/27).
    const double fSp = 200.0 / 3, minLogHz = 1000.0, minLogMel = minLogHz / fSp,
                 logStep = std::log(6.4) / 27.0;
    return f >= minLogHz ? minLogMel + std::log(f / minLogHz) / logStep : f / fSp;
}

double melToHz(double m)
{
    const double fSp = 200.0 / 3, minLogHz = 1000.0, minLogMel = minLogHz / fSp,
                 logStep = std::log(6.4) / 27.0;
    // Inverse of hzToMel, with the same constants.
    return m >= minLogMel ? minLogHz * std::exp(logStep * (m - minLogMel)) : fSp * m;
}

} // namespace

std::vector<std::string> ModelRecipe::defaultWords()
{
    // Adjacent string literals join, so the second-last escape group and "a" make one token.
    return {"\xc3\xa9", "\xc3\xa8", "\xc3\xa0", "\xc3\xa7", " l", " le", "es", " les", " d", " de", "on",
        "ou", "our", "jour", "bon", "bonjour", " bonjour", " \xc3\xa9", "t\xc3\xa9", " \xc3\xa9t\xc3\xa9",
        "Pa", "Par", "li", "lio", "Parlio", " Parlio", " \xc3\xa7",
        " \xc3\xa7"
        "a",
        "20", "25", "2025", "  ", "\n\n", "'s"};
}

HyperParameters hyperParameters(const ModelRecipe &recipe)
{
    HyperParameters h;
    const std::int32_t stored = std::int32_t(storedTokens(recipe).size());
    // large-v3 vocabularies have 100 language tokens, the others 99.
    const std::int32_t languages = recipe.vocabulary == VocabularyKind::LargeV3 ? 100 : 99;
    // EOT, SOT, languages, six task and control tokens, 1501 timestamps; ".en" stores EOT.
    h.nVocab = stored + 2 + languages + 6 + 1501 - (recipe.vocabulary == VocabularyKind::English ? 1 : 0);
    h.nAudioCtx = recipe.nAudioCtx;
    h.nAudioState = recipe.nState;
    h.nAudioHead = recipe.nHead;
    h.nAudioLayer = recipe.nAudioLayer;
    h.nTextCtx = recipe.nTextCtx;
    h.nTextState = recipe.nState;
    h.nTextHead = recipe.nHead;
    h.nTextLayer = recipe.nTextLayer;
    h.nMels = recipe.nMels;
    h.ftype = fileTypeOf(recipe.matrixType);
    return h;
}

std::vector<std::string> storedTokens(const ModelRecipe &recipe)
{
    // GPT-2's byte order: the printable bytes first, then the others in ascending order.
    std::vector<std::string> tokens;
    // 94 + 12 + 82 = 188 printable bytes take ids 0 to 187 and the other 68 follow, so space, the
    // 33rd non-printable byte, gets id 220.
    const auto printable
        = [](int b) { return (b >= 0x21 && b <= 0x7e) || (b >= 0xa1 && b <= 0xac) || b >= 0xae; };
    for (int b = 0; b < 256; ++b) {
        if (printable(b))
            tokens.emplace_back(1, char(b));
    }
    for (int b = 0; b < 256; ++b) {
        if (!printable(b))
            tokens.emplace_back(1, char(b));
    }
    tokens.insert(tokens.end(), recipe.words.begin(), recipe.words.end());
    if (recipe.vocabulary == VocabularyKind::English)
        tokens.emplace_back("<|endoftext|>");
    return tokens;
}

std::vector<float> slaneyMelFilters(std::int32_t nMels)
{
    const int sr = 16000;
    std::vector<double> fftFreqs(melBins), melF(std::size_t(nMels) + 2);
    // Bin i lies at 8000*i/200 Hz, 40 Hz apart, up to 8000 Hz.
    for (int i = 0; i < melBins; ++i)
        fftFreqs[std::size_t(i)] = double(sr) / 2 * i / (melBins - 1);
    const double lo = hzToMel(0), hi = hzToMel(sr / 2.0);
    // nMels+2 edges are spaced evenly in mel from 0 to 8000 Hz; filter m rises from edge m to m+1
    // and falls to m+2.
    for (int i = 0; i < nMels + 2; ++i)
        melF[std::size_t(i)] = melToHz(lo + (hi - lo) * i / (nMels + 1));
    std::vector<float> w(std::size_t(nMels) * melBins);
    for (int m = 0; m < nMels; ++m) {
        const double lower = melF[std::size_t(m)], center = melF[std::size_t(m) + 1],
                     upper = melF[std::size_t(m) + 2];
        // Scaling by 2/(upper-lower) gives each triangle the same area.
        const double norm = 2.0 / (upper - lower);
        for (int k = 0; k < melBins; ++k) {
            const double f = fftFreqs[std::size_t(k)];
            const double rise = (f - lower) / (center - lower), fall = (upper - f) / (upper - center);
            w[std::size_t(m) * melBins + std::size_t(k)] = float(std::max(0.0, std::min(rise, fall)) * norm);
        }
    }
    return w;
}

// Rebuilds the layout and phrase plan on every call, so it suits single values; weights builds
// them once per tensor.
float weight(const ModelRecipe &recipe, std::string_view name, std::int64_t index)
{
    const std::vector<ExpectedTensor> all = expectedTensors(hyperParameters(recipe));
    const ExpectedTensor *t = findExpected(all, name);
    return t ? valueOf(recipe, phrasePlan(recipe), *t, index) : 0.0f;
}

std::vector<float> weights(const ModelRecipe &recipe, std::string_view name)
{
    const std::vector<ExpectedTensor> all = expectedTensors(hyperParameters(recipe));
    const ExpectedTensor *t = findExpected(all, name);
    if (!t)
        return {};
    const PhrasePlan plan = phrasePlan(recipe);
    std::vector<float> values(std::size_t(t->ne[0] * t->ne[1] * t->ne[2] * t->ne[3]));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = valueOf(recipe, plan, *t, std::int64_t(i));
    return values;
}

TensorType storedType(const ModelRecipe &recipe, std::string_view name)
{
    const std::vector<ExpectedTensor> all = expectedTensors(hyperParameters(recipe));
    const ExpectedTensor *t = findExpected(all, name);
    return t ? typeFor(recipe, *t) : TensorType::F32;
}

std::vector<std::byte> encodeValues(TensorType type, const std::vector<float> &values)
{
    // storedBytes sizes the buffer for the type, including partial formats such as f16.
    std::vector<std::byte> out(std::size_t(storedBytes(type, std::int64_t(values.size()))));
    quantize(type, values.data(), out.data(), std::int64_t(values.size()));
    return out;
}

std::vector<std::byte> modelBytes(const ModelRecipe &recipe)
{
    const HyperParameters h = hyperParameters(recipe);
    const PhrasePlan plan = phrasePlan(recipe);
    Out out;
    // A 4-byte magic and 11 hyperparameters make the 48-byte header.
    out.i32(0x67676d6c);
    for (std::int32_t v : {h.nVocab, h.nAudioCtx, h.nAudioState, h.nAudioHead, h.nAudioLayer, h.nTextCtx,
             h.nTextState, h.nTextHead, h.nTextLayer, h.nMels, h.ftype})
        out.i32(v);
    const std::vector<float> mel = slaneyMelFilters(recipe.nMels);
    out.i32(recipe.nMels);
    out.i32(melBins);
    // The filter floats are copied in host byte order, unlike the int32 fields.
    out.raw(mel.data(), mel.size() * sizeof(float));
    const std::vector<std::string> tokens = storedTokens(recipe);
    out.i32(std::int32_t(tokens.size()));
    for (const std::string &t : tokens) {
        out.i32(std::int32_t(t.size()));
        out.raw(t.data(), t.size());
    }
    // Each tensor is written as nDims, name length and type, then its dimensions, its name and its
    // data, in expectedTensors order.
    for (const ExpectedTensor &t : expectedTensors(h)) {
        const TensorType type = typeFor(recipe, t);
        out.i32(t.nDims);
        out.i32(std::int32_t(t.name.size()));
        out.i32(std::int32_t(type));
        for (int d = 0; d < t.nDims; ++d)
            out.i32(std::int32_t(t.ne[std::size_t(d)]));
        out.raw(t.name.data(), t.name.size());
        std::vector<float> values(std::size_t(t.ne[0] * t.ne[1] * t.ne[2] * t.ne[3]));
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = valueOf(recipe, plan, t, std::int64_t(i));
        const std::vector<std::byte> stored = encodeValues(type, values);
        out.raw(stored.data(), stored.size());
    }
    return std::move(out.bytes);
}

bool writeModel(const ModelRecipe &recipe, const std::filesystem::path &path)
{
    const std::vector<std::byte> bytes = modelBytes(recipe);
    // The stream state is read after close, so failing to open, write or flush returns false.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    return bool(file);
}

} // namespace speech::synthetic
