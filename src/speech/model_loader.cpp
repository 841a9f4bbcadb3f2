/*
 * Parses a whisper.cpp-format model from a ByteSource in one sequential pass, then copies its
 * weights. The header, mel filters and vocabulary are read and range-checked first. Each tensor
 * record is then matched by name against the list expectedTensors() derives from the header, and
 * its type, shape and size are checked. Only its file offset is remembered while its data is
 * skipped. Once every expected tensor has appeared exactly once, one block is allocated through
 * ModelBuilder and each tensor's bytes are read back by offset into its slot. Every failure
 * returns a LoadResult holding a code and a French message.
 */
#include "speech/model_loader.h"

#include "speech/byte_source.h"
#include "speech/model_builder.h"
#include "speech/tensor_layout.h"

#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>

namespace speech {
namespace {

constexpr std::uint32_t magic = 0x67676d6c; // "ggml" read as a little-endian u32
constexpr std::int32_t melBins = 201; // rFFT bins of a 400-sample frame
// Caps per vocabulary entry and per tensor name, checked before the bytes they announce are read.
constexpr std::int32_t maxTokenBytes = 1024;
constexpr std::int32_t maxNameBytes = 256;

LoadResult failed(LoadErrorCode code, std::string message)
{
    // A LoadResult with no model, so it converts to false.
    LoadResult r;
    r.error = {code, std::move(message)};
    return r;
}

std::string named(std::string_view name)
{
    return "« " + std::string(name) + " »";
}

LoadResult truncated(std::string_view where)
{
    return failed(LoadErrorCode::Truncated, "Fichier de modèle tronqué (" + std::string(where) + ")");
}

bool inRange(std::int32_t v, std::int32_t lo, std::int32_t hi)
{
    return v >= lo && v <= hi;
}

// Sizes outside these bounds are no Whisper model, and would let a header alone ask for huge
// tables before the file had shown it holds the weights to match.
std::string checkHeader(const HyperParameters &h)
{
    if (!inRange(h.nVocab, 256 + 1509 + 98, 1 << 20))
        return "n_vocab";
    if (!inRange(h.nAudioCtx, 1, 1500))
        return "n_audio_ctx";
    // The head count is range-checked before the modulo, and || stops early, so the divisor is at
    // least 1 when the modulo runs.
    if (!inRange(h.nAudioState, 1, 8192) || !inRange(h.nAudioHead, 1, h.nAudioState)
        || h.nAudioState % h.nAudioHead != 0)
        return "n_audio_state / n_audio_head";
    if (!inRange(h.nAudioLayer, 1, 128))
        return "n_audio_layer";
    if (!inRange(h.nTextCtx, 1, 448))
        return "n_text_ctx";
    // The decoder's width must equal the encoder's, which is already bounded, so it needs no cap
    // of its own.
    if (h.nTextState != h.nAudioState || !inRange(h.nTextHead, 1, h.nTextState)
        || h.nTextState % h.nTextHead != 0)
        return "n_text_state / n_text_head";
    if (!inRange(h.nTextLayer, 1, 128))
        return "n_text_layer";
    if (!inRange(h.nMels, 1, 256))
        return "n_mels";
    // Capping ftype below 3000 limits knownFileType to values whose remainder mod 1000 picks the
    // weight type, e.g. 1001 gives 1 (f16).
    if (!inRange(h.ftype, 0, 2999))
        return "ftype";
    return {};
}

bool knownFileType(std::int32_t ftype)
{
    switch (ftype % 1000) {
    case 0: // f32
    case 1: // f16
    case 2: // q4_0
    case 3: // q4_1
    case 7: // q8_0
    case 8: // q5_0
    case 9: // q5_1
        return true;
    default:
        return false;
    }
}

// Whether no value is infinite or NaN: a damaged bias or norm would turn every activation
// after it into NaN. Only the f32 tensors are checked (they are small in f16 and quantised
// files); the check reads the bits, so it vectorises.
bool allFinite(const std::byte *data, std::size_t count)
{
    std::uint32_t bad = 0;
    // count is in values, not bytes: the caller passes bytes / 4.
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, data + 4 * i, 4);
        // All exponent bits set means infinity or NaN. OR-ing a flag instead of returning early
        // keeps the loop free of branches; +inf (0x7f800000) sets it.
        bad |= std::uint32_t((bits & 0x7f800000u) == 0x7f800000u);
    }
    return bad == 0;
}

struct Record {
    std::size_t expected; // index into the expected list
    TensorType type;
    std::uint64_t offset; // of the data in the file
    std::uint64_t bytes;
};

LoadResult load(const ByteSource &source)
{
    SequentialReader in(source);

    // Header.
    std::int32_t fields[12];
    // Fewer than four bytes cannot hold the magic, so they count as a wrong file, not a truncated
    // one.
    if (in.remaining() >= 4) {
        std::int32_t m = 0;
        in.readI32(m);
        if (std::uint32_t(m) != magic)
            return failed(LoadErrorCode::BadMagic, "Ce fichier n'est pas un modèle Whisper au format ggml");
        fields[0] = m;
    } else {
        return failed(LoadErrorCode::BadMagic, "Ce fichier n'est pas un modèle Whisper au format ggml");
    }
    for (int i = 1; i < 12; ++i) {
        if (!in.readI32(fields[i]))
            return truncated("en-tête");
    }
    HyperParameters h;
    h.nVocab = fields[1];
    h.nAudioCtx = fields[2];
    h.nAudioState = fields[3];
    h.nAudioHead = fields[4];
    h.nAudioLayer = fields[5];
    h.nTextCtx = fields[6];
    h.nTextState = fields[7];
    h.nTextHead = fields[8];
    h.nTextLayer = fields[9];
    h.nMels = fields[10];
    h.ftype = fields[11];
    // The header is checked before anything sized by it is read, so every later allocation rests
    // on bounded values.
    if (const std::string bad = checkHeader(h); !bad.empty())
        return failed(LoadErrorCode::BadHeader, "En-tête de modèle incohérent (" + bad + ")");
    if (!knownFileType(h.ftype))
        return failed(LoadErrorCode::UnsupportedType,
            "Type de modèle non pris en charge (ftype " + std::to_string(h.ftype) + ")");

    // Mel filters.
    MelFilters mel;
    if (!in.readI32(mel.nMel) || !in.readI32(mel.nFft))
        return truncated("filtres mel");
    // The filter table must match the header's mel count and the fixed bin count, e.g. 80 × 201 =
    // 16080 floats when nMels is 80.
    if (mel.nMel != h.nMels || mel.nFft != melBins)
        return failed(LoadErrorCode::BadMelFilters,
            "Filtres mel inattendus (" + std::to_string(mel.nMel) + " × " + std::to_string(mel.nFft) + ")");
    const std::size_t melValues = std::size_t(mel.nMel) * std::size_t(mel.nFft);
    // Checking the bytes left before resizing stops a short file from causing an allocation it
    // cannot fill.
    if (in.remaining() < melValues * sizeof(float))
        return truncated("filtres mel");
    mel.data.resize(melValues);
    if (!in.read(mel.data.data(), melValues * sizeof(float)))
        return truncated("filtres mel");
    for (float w : mel.data) {
        // Each filter weight must be finite and non-negative.
        if (!std::isfinite(w) || w < 0)
            return failed(LoadErrorCode::BadMelFilters, "Filtres mel invalides");
    }

    // Vocabulary. Each entry takes at least 4 bytes of the file, which bounds what it may ask for.
    std::int32_t nTokens = 0;
    if (!in.readI32(nTokens))
        return truncated("vocabulaire");
    // At least 256 entries, and never more than the header's vocabulary size.
    if (nTokens < 256 || nTokens > h.nVocab)
        return failed(LoadErrorCode::BadVocabulary,
            "Vocabulaire de taille inattendue (" + std::to_string(nTokens) + " jetons)");
    // Each entry takes at least its 4-byte length, so the count is checked before the token vector
    // is sized; 1000 bytes left allow at most 250 tokens.
    if (in.remaining() / 4 < std::uint64_t(nTokens))
        return truncated("vocabulaire");
    std::vector<std::string> tokens(static_cast<std::size_t>(nTokens));
    for (std::string &token : tokens) {
        std::int32_t length = 0;
        if (!in.readI32(length))
            return truncated("vocabulaire");
        if (length < 0 || length > maxTokenBytes)
            return failed(LoadErrorCode::BadVocabulary, "Jeton de longueur invalide dans le vocabulaire");
        // The length is checked against what is left before the token is sized and read.
        if (in.remaining() < std::uint64_t(length))
            return truncated("vocabulaire");
        token.resize(std::size_t(length));
        in.read(token.data(), std::size_t(length));
    }
    std::string why;
    // Vocabulary::make runs its own checks and fills why when it refuses.
    std::optional<Vocabulary> vocabulary = Vocabulary::make(h.nVocab, std::move(tokens), &why);
    if (!vocabulary)
        return failed(LoadErrorCode::BadVocabulary, "Vocabulaire invalide : " + why);

    // Tensor records until the end of the file.
    const std::vector<ExpectedTensor> expected = expectedTensors(h);
    // Maps each name to its index in expected; the string_views point into expected, which is
    // declared before the map and outlives it.
    std::unordered_map<std::string_view, std::size_t> byName;
    byName.reserve(expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        byName.emplace(expected[i].name, i);
    std::vector<Record> records;
    records.reserve(expected.size());
    // seen rejects repeats inside the loop and reveals absences after it.
    std::vector<bool> seen(expected.size(), false);
    // Records run until the source ends, and their file order is kept in records, so it carries
    // into the arena and Model::tensors().
    while (!in.atEnd()) {
        std::int32_t nDims = 0, nameLength = 0, typeCode = 0;
        if (!in.readI32(nDims) || !in.readI32(nameLength) || !in.readI32(typeCode))
            return truncated("en-tête de tenseur");
        // The counts are rejected before they drive any dimension or name reads.
        if (nDims < 1 || nDims > 4 || nameLength < 1 || nameLength > maxNameBytes)
            return failed(LoadErrorCode::BadTensor, "Enregistrement de tenseur invalide");
        std::array<std::int32_t, 4> ne{1, 1, 1, 1};
        for (int d = 0; d < nDims; ++d) {
            if (!in.readI32(ne[std::size_t(d)]))
                return truncated("dimensions de tenseur");
        }
        std::string name(std::size_t(nameLength), '\0');
        if (!in.read(name.data(), name.size()))
            return truncated("nom de tenseur");
        // Only names the header's model expects are accepted, and each only once.
        const auto found = byName.find(name);
        if (found == byName.end())
            return failed(LoadErrorCode::BadTensor, "Tenseur inconnu " + named(name));
        const ExpectedTensor &want = expected[found->second];
        if (seen[found->second])
            return failed(LoadErrorCode::DuplicateTensor, "Tenseur en double " + named(name));
        seen[found->second] = true;
        const std::optional<TensorType> type = tensorTypeFromCode(typeCode);
        if (!type)
            return failed(LoadErrorCode::UnsupportedType,
                "Type " + std::to_string(typeCode) + " non pris en charge pour " + named(name));
        // The type must be both readable and allowed for the role the expected list gives this
        // tensor.
        if (!typeAllowed(want.role, *type))
            return failed(LoadErrorCode::BadTensor,
                "Type " + std::string(tensorTypeName(*type)) + " inattendu pour " + named(name));
        // nDims and all four extents must match; extents past nDims are 1 on both sides.
        bool shapeMatches = nDims == want.nDims;
        for (std::size_t d = 0; d < 4 && shapeMatches; ++d)
            shapeMatches = ne[d] == want.ne[d];
        if (!shapeMatches)
            return failed(LoadErrorCode::BadTensor, "Dimensions inattendues pour " + named(name));
        // Rows must hold whole blocks: with 32-value blocks, an ne[0] of 384 passes and 100 fails.
        if (want.ne[0] % blockValues(*type) != 0)
            return failed(LoadErrorCode::BadTensor, "Lignes incomplètes pour " + named(name));
        // Sizes are bounded by the header checks, so this product cannot overflow.
        const std::int64_t values = want.ne[0] * want.ne[1] * want.ne[2] * want.ne[3];
        // The size comes from the expected shape and type, and the data must fit in what is left
        // of the file.
        const std::uint64_t bytes = std::uint64_t(storedBytes(*type, values));
        if (in.remaining() < bytes)
            return truncated("données de " + named(name));
        // Only the offset is kept. The data is skipped, so nothing large is allocated until the
        // whole file has been checked.
        records.push_back({found->second, *type, in.position(), bytes});
        in.skip(bytes);
    }
    // A load with any expected tensor absent fails, naming the first missing one in expected
    // order.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!seen[i])
            return failed(LoadErrorCode::MissingTensor, "Tenseur manquant " + named(expected[i].name));
    }

    // Every record is now known to lie inside the file: copy the weights into aligned memory.
    ModelBuilder builder(h, std::move(mel), std::move(*vocabulary));
    std::uint64_t arenaBytes = 0;
    // The block holds every tensor rounded up to 64 bytes, matching how addTensor advances;
    // tensors of 100 and 64 bytes need 192.
    for (const Record &r : records)
        arenaBytes += ModelBuilder::alignUp(r.bytes);
    if (!builder.allocate(std::size_t(arenaBytes)))
        return failed(LoadErrorCode::OutOfMemory, "Mémoire insuffisante pour charger le modèle");
    for (const Record &r : records) {
        const ExpectedTensor &want = expected[r.expected];
        std::byte *slot = builder.addTensor(want.name, r.type, want.nDims, want.ne, std::size_t(r.bytes));
        // The data is read by the offset saved in the first pass, regardless of the sequential
        // reader's position.
        if (!source.read(r.offset, slot, std::size_t(r.bytes)))
            return truncated("données de " + named(want.name));
        // Only f32 data is scanned for infinities and NaNs, once it is in place.
        if (r.type == TensorType::F32 && !allFinite(slot, std::size_t(r.bytes) / 4))
            return failed(LoadErrorCode::BadTensor, "Valeurs non finies dans " + named(want.name));
    }
    LoadResult result;
    result.model = builder.finish();
    return result;
}

} // namespace

LoadResult loadModel(const std::filesystem::path &path)
{
    const std::unique_ptr<ByteSource> source = openFileSource(path);
    // A file that cannot be opened fails as CannotOpen before any parsing.
    if (!source)
        return failed(LoadErrorCode::CannotOpen, "Impossible d'ouvrir le modèle " + path.string());
    // Allocation failures thrown while parsing become OutOfMemory results instead of escaping.
    try {
        return load(*source);
    } catch (const std::bad_alloc &) {
        return failed(LoadErrorCode::OutOfMemory, "Mémoire insuffisante pour charger le modèle");
    }
}

LoadResult loadModelFromBytes(std::span<const std::byte> bytes)
{
    // Parses the span the same way; weights and tokens are copied out, so the span need only live
    // for the call.
    const std::unique_ptr<ByteSource> source = memorySource(bytes);
    try {
        return load(*source);
    } catch (const std::bad_alloc &) {
        return failed(LoadErrorCode::OutOfMemory, "Mémoire insuffisante pour charger le modèle");
    }
}

} // namespace speech
