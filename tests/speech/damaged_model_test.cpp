// Damaged and hostile model files: each gives its error, never a crash or a huge allocation.
#include "speech/model_loader.h"
#include "synthetic/synthetic_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

using namespace speech;

namespace {

using Bytes = std::vector<std::byte>;

// A small model: every section is there, but the whole file is a few tens of kilobytes.
synthetic::ModelRecipe smallRecipe()
{
    // Sizes chosen so the damage cases have something to break: 2 heads divide nState 8 evenly,
    // and nMels 3 is the row count behind vocabOffset's 3 × 201 filter values, so changing it
    // moves every offset derived from vocabOffset.
    synthetic::ModelRecipe recipe;
    recipe.nState = 8;
    recipe.nHead = 2;
    recipe.nAudioCtx = 6;
    recipe.nTextCtx = 5;
    recipe.nMels = 3;
    return recipe;
}

// The header ends here: the magic at byte 0, then 4-byte fields, of which the cases rewrite those
// from 4 to 44; the mel section's row and bin counts follow.
constexpr std::size_t melOffset = 48;
// 8 bytes of mel counts plus 3 rows of 201 4-byte floats put the vocabulary at 48 + 8 + 2412 =
// 2468.
constexpr std::size_t vocabOffset = melOffset + 8 + 3 * 201 * 4;

// Writes v in host byte order over the 4 bytes at offset at; at + 4 must not exceed b.size().
void putI32(Bytes &b, std::size_t at, std::int32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

std::int32_t i32At(const Bytes &b, std::size_t at)
{
    std::int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Where a tensor's record sits: its first byte, its data and the byte after it.
struct RecordAt {
    std::size_t start = 0;
    std::size_t name = 0;
    std::size_t data = 0;
    // One past the values, which is where the next record begins.
    std::size_t end = 0;
};

// Skips the vocabulary: a 4-byte count, then for each token a 4-byte length and that many bytes,
// so two tokens of 1 and 3 bytes put the first record at vocabOffset + 4 + 5 + 7.
std::size_t firstRecord(const Bytes &b)
{
    std::size_t at = vocabOffset;
    const std::int32_t count = i32At(b, at);
    at += 4;
    for (std::int32_t i = 0; i < count; ++i)
        at += 4 + std::size_t(i32At(b, at));
    return at;
}

// Walks the records in file order until a name matches. It takes every field as written and
// dereferences the type lookup, so each damage lambda calls it on the still-intact bytes before
// changing anything.
RecordAt record(const Bytes &b, std::string_view name)
{
    std::size_t at = firstRecord(b);
    while (at < b.size()) {
        RecordAt r;
        r.start = at;
        // Each record opens with dimension count, name length and type code, then one 4-byte size
        // per dimension, then the unterminated name, then the values.
        const std::int32_t nDims = i32At(b, at), nameLength = i32At(b, at + 4), type = i32At(b, at + 8);
        std::int64_t elements = 1;
        for (int d = 0; d < nDims; ++d)
            elements *= i32At(b, at + 12 + 4 * std::size_t(d));
        r.name = at + 12 + 4 * std::size_t(nDims);
        r.data = r.name + std::size_t(nameLength);
        const auto t = tensorTypeFromCode(type);
        // The values' length comes from storedBytes for the type and the product of the
        // dimensions, not from a stored size field.
        r.end = r.data + std::size_t(storedBytes(*t, elements));
        if (std::string_view(reinterpret_cast<const char *>(b.data() + r.name), std::size_t(nameLength))
            == name)
            return r;
        at = r.end;
    }
    // ADD_FAILURE fails the test but lets it run on; the zeroed record then aims the damage at the
    // file's first bytes.
    ADD_FAILURE() << "no record " << name;
    return {};
}

// A name that becomes the test's name, an edit made in place on a fresh copy of the small model,
// and the error code the loader must give.
struct DamageCase {
    const char *name;
    std::function<void(Bytes &)> damage;
    LoadErrorCode expected;
};

// Lets gtest print a failing parameter as its name instead of a byte dump.
std::ostream &operator<<(std::ostream &os, const DamageCase &c)
{
    return os << c.name;
}

const std::vector<DamageCase> &damageCases()
{
    // By the cases' names, the header offsets are 4 vocabulary size, 8 audio context, 12 state, 16
    // heads, 20 layers, 28 text state, 32 text heads, 40 mels and 44 file type; 3 heads on a state
    // of 8 leave a remainder of 2.
    static const std::vector<DamageCase> cases = {
        {"Empty", [](Bytes &b) { b.clear(); }, LoadErrorCode::BadMagic},
        {"ThreeBytes", [](Bytes &b) { b.resize(3); }, LoadErrorCode::BadMagic},
        {"GgufMagic", [](Bytes &b) { std::memcpy(b.data(), "GGUF", 4); }, LoadErrorCode::BadMagic},
        {"HeaderCut", [](Bytes &b) { b.resize(20); }, LoadErrorCode::Truncated},
        {"VocabSizeZero", [](Bytes &b) { putI32(b, 4, 0); }, LoadErrorCode::BadHeader},
        {"VocabSizeHuge", [](Bytes &b) { putI32(b, 4, 1 << 30); }, LoadErrorCode::BadHeader},
        {"AudioCtxTooLong", [](Bytes &b) { putI32(b, 8, 100000); }, LoadErrorCode::BadHeader},
        {"StateNegative", [](Bytes &b) { putI32(b, 12, -8); }, LoadErrorCode::BadHeader},
        {"HeadsDoNotDivide", [](Bytes &b) { putI32(b, 16, 3); }, LoadErrorCode::BadHeader},
        {"LayersHuge", [](Bytes &b) { putI32(b, 20, 1000000); }, LoadErrorCode::BadHeader},
        {"TextStateDiffers", [](Bytes &b) { putI32(b, 28, 16); }, LoadErrorCode::BadHeader},
        {"TextHeadsZero", [](Bytes &b) { putI32(b, 32, 0); }, LoadErrorCode::BadHeader},
        {"MelsZero", [](Bytes &b) { putI32(b, 40, 0); }, LoadErrorCode::BadHeader},
        {"KQuantFile", [](Bytes &b) { putI32(b, 44, 12); }, LoadErrorCode::UnsupportedType},
        {"FileTypeNegative", [](Bytes &b) { putI32(b, 44, -1); }, LoadErrorCode::BadHeader},
        {"MelRowsDiffer", [](Bytes &b) { putI32(b, melOffset, 4); }, LoadErrorCode::BadMelFilters},
        {"MelBinsAreFftLength", [](Bytes &b) { putI32(b, melOffset + 4, 400); },
            LoadErrorCode::BadMelFilters},
        {"MelNaN",
            [](Bytes &b) {
                const float nan = std::numeric_limits<float>::quiet_NaN();
                // Byte 40 of the filter values is the eleventh float of the first row.
                std::memcpy(b.data() + melOffset + 8 + 40, &nan, 4);
            },
            LoadErrorCode::BadMelFilters},
        {"MelCut", [](Bytes &b) { b.resize(melOffset + 100); }, LoadErrorCode::Truncated},
        {"TokenCountHuge", [](Bytes &b) { putI32(b, vocabOffset, std::numeric_limits<std::int32_t>::max()); },
            LoadErrorCode::BadVocabulary},
        {"TokenCountBelowBytes", [](Bytes &b) { putI32(b, vocabOffset, 100); }, LoadErrorCode::BadVocabulary},
        {"TokenCountBeyondFile",
            [](Bytes &b) {
                // Raising the vocabulary size to 2^19 lets the header accept 2^19 − 1609 = 522679
                // stored tokens, which need at least 4 length bytes each, about 2 MB, far beyond
                // this file, so the answer must be Truncated.
                putI32(b, 4, 1 << 19);
                putI32(b, vocabOffset, (1 << 19) - 1609);
            },
            LoadErrorCode::Truncated},
        {"TokenLengthNegative", [](Bytes &b) { putI32(b, vocabOffset + 4, -1); },
            LoadErrorCode::BadVocabulary},
        {"TokenLengthHuge", [](Bytes &b) { putI32(b, vocabOffset + 4, 1 << 30); },
            LoadErrorCode::BadVocabulary},
        {"ByteTokenMissing", [](Bytes &b) { b[vocabOffset + 8] = std::byte('"'); },
            LoadErrorCode::BadVocabulary},
        {"VocabSizeFitsNoLayout", [](Bytes &b) { putI32(b, 4, i32At(b, 4) + 5); },
            LoadErrorCode::BadVocabulary},
        {"VocabularyCut", [](Bytes &b) { b.resize(vocabOffset + 300); }, LoadErrorCode::Truncated},
        {"NoTensors", [](Bytes &b) { b.resize(firstRecord(b)); }, LoadErrorCode::MissingTensor},
        {"UnknownTensor", [](Bytes &b) { b[record(b, "decoder.ln.bias").data - 1] = std::byte('l'); },
            LoadErrorCode::BadTensor},
        {"DuplicateTensor",
            [](Bytes &b) {
                // The copy is appended whole, so the file still parses record by record and the
                // second decoder.ln.bias is its only fault.
                const RecordAt r = record(b, "decoder.ln.bias");
                const Bytes copy(b.begin() + std::ptrdiff_t(r.start), b.begin() + std::ptrdiff_t(r.end));
                b.insert(b.end(), copy.begin(), copy.end());
            },
            LoadErrorCode::DuplicateTensor},
        {"MissingTensor",
            [](Bytes &b) {
                // Erasing from start to end keeps every later record in step, so only the name's
                // absence is reported.
                const RecordAt r = record(b, "encoder.ln_post.weight");
                b.erase(b.begin() + std::ptrdiff_t(r.start), b.begin() + std::ptrdiff_t(r.end));
            },
            LoadErrorCode::MissingTensor},
        {"WrongShape",
            [](Bytes &b) {
                // 4 × 16 = 64 elements, the same count as the 8 × 8 shape at nState 8, so the
                // values still fill the record and only the shape is wrong.
                const RecordAt r = record(b, "encoder.blocks.0.attn.query.weight");
                putI32(b, r.start + 12, 4);
                putI32(b, r.start + 16, 16);
            },
            LoadErrorCode::BadTensor},
        {"WrongDimensionCount", [](Bytes &b) { putI32(b, record(b, "encoder.conv1.bias").start, 1); },
            LoadErrorCode::BadTensor},
        {"FiveDimensions", [](Bytes &b) { putI32(b, record(b, "decoder.ln.weight").start, 5); },
            LoadErrorCode::BadTensor},
        {"ZeroDimensions", [](Bytes &b) { putI32(b, record(b, "decoder.ln.weight").start, 0); },
            LoadErrorCode::BadTensor},
        {"NameLengthHuge", [](Bytes &b) { putI32(b, record(b, "decoder.ln.weight").start + 4, 1 << 30); },
            LoadErrorCode::BadTensor},
        {"NameLengthNegative", [](Bytes &b) { putI32(b, record(b, "decoder.ln.weight").start + 4, -5); },
            LoadErrorCode::BadTensor},
        {"KQuantTensor",
            [](Bytes &b) { putI32(b, record(b, "decoder.blocks.0.mlp.0.weight").start + 8, 12); },
            LoadErrorCode::UnsupportedType},
        {"UnknownTypeCode", [](Bytes &b) { putI32(b, record(b, "decoder.ln.weight").start + 8, 99); },
            LoadErrorCode::UnsupportedType},
        {"BiasAsHalf",
            [](Bytes &b) { putI32(b, record(b, "encoder.blocks.0.attn.query.bias").start + 8, 1); },
            LoadErrorCode::BadTensor},
        {"ConvolutionQuantised", [](Bytes &b) { putI32(b, record(b, "encoder.conv1.weight").start + 8, 8); },
            LoadErrorCode::BadTensor},
        {"QuantisedRowsIncomplete",
            [](Bytes &b) { putI32(b, record(b, "encoder.blocks.0.attn.key.weight").start + 8, 8); },
            LoadErrorCode::BadTensor},
        {"BiasInfinite",
            [](Bytes &b) {
                const float inf = std::numeric_limits<float>::infinity();
                // Offset 8 into the values is their third 4-byte slot.
                std::memcpy(b.data() + record(b, "decoder.blocks.0.mlp.0.bias").data + 8, &inf, 4);
            },
            LoadErrorCode::BadTensor},
        {"PositionNaN",
            [](Bytes &b) {
                // Negating the quiet NaN sets its sign bit; it is still a NaN, so the check has to
                // catch either sign.
                const float nan = -std::numeric_limits<float>::quiet_NaN();
                std::memcpy(b.data() + record(b, "encoder.positional_embedding").end - 4, &nan, 4);
            },
            LoadErrorCode::BadTensor},
        {"LastTensorCut", [](Bytes &b) { b.pop_back(); }, LoadErrorCode::Truncated},
        {"TrailingBytes", [](Bytes &b) { b.insert(b.end(), 5, std::byte{1}); }, LoadErrorCode::Truncated},
        {"TrailingZeros", [](Bytes &b) { b.insert(b.end(), 64, std::byte{0}); }, LoadErrorCode::BadTensor},
    };
    return cases;
}

class DamagedModel : public testing::TestWithParam<DamageCase> { };

} // namespace

// The baseline: the undamaged small model loads, so each failure below comes from its damage
// alone.
TEST(DamagedModel, TheUndamagedFileLoads)
{
    const LoadResult loaded = loadModelFromBytes(synthetic::modelBytes(smallRecipe()));
    ASSERT_TRUE(loaded) << loaded.error.message;
}

TEST_P(DamagedModel, GivesItsError)
{
    // A fresh copy for each case, so one case's damage never reaches another.
    Bytes bytes = synthetic::modelBytes(smallRecipe());
    GetParam().damage(bytes);
    const LoadResult loaded = loadModelFromBytes(bytes);
    EXPECT_FALSE(loaded);
    // Compared as int so a mismatch prints as numbers, with the loader's message after it.
    EXPECT_EQ(int(loaded.error.code), int(GetParam().expected)) << loaded.error.message;
    EXPECT_FALSE(loaded.error.message.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedModel, testing::ValuesIn(damageCases()),
    [](const testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.name); });

// Every prefix shorter than the whole file, from 0 bytes up, must fail with a code other than
// None; ASSERT stops at the first length that loads.
TEST(DamagedModel, EveryTruncationFails)
{
    const Bytes whole = synthetic::modelBytes(smallRecipe());
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // first(size) views the prefix in place rather than copying the bytes for each length.
        const LoadResult loaded = loadModelFromBytes(std::span(whole).first(size));
        ASSERT_FALSE(loaded) << "cut at " << size;
        ASSERT_NE(loaded.error.code, LoadErrorCode::None);
    }
}
