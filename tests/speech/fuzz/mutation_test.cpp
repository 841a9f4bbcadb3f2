// A bounded, deterministic fuzz run of the model loader: thousands of damaged model files,
// each must load consistently or fail with a reason, and never take much more heap than its
// size. (scripts/fuzz-speech-loader.sh runs the same check under libFuzzer and sanitizers.)
#include "fuzz/heap_watch.h"
#include "fuzz/load_check.h"
#include "fuzz/mutations.h"
#include "speech/model_loader.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace speech;

namespace {

// The loader's own tables: read buffer and mel filters (a few hundred kilobytes at most), plus
// the vocabulary, whose entries cost some tens of bytes of bookkeeping for each 4 file bytes.
std::size_t heapAllowance(std::size_t fileSize)
{
    return 1024 * 1024 + 16 * fileSize;
}

} // namespace

TEST(LoaderFuzz, DamagedFilesFailCleanly)
{
    const auto seeds = fuzz::seedModels();
    for (const auto &seed : seeds)
        ASSERT_EQ(fuzz::checkLoad(seed), "");
    fuzz::Mutator mutator(20261212);
    int loaded = 0;
    const int runs = 6000;
    for (int i = 0; i < runs; ++i) {
        std::vector<std::byte> bytes = seeds[std::size_t(i) % seeds.size()];
        mutator.mutate(bytes);
        fuzz::resetHeapPeak();
        const std::string problem = fuzz::checkLoad(bytes);
        const std::size_t heap = fuzz::heapPeakSinceReset();
        ASSERT_EQ(problem, "") << "run " << i;
        ASSERT_LE(heap, heapAllowance(bytes.size())) << "run " << i << ", " << bytes.size() << " bytes";
        loaded += loadModelFromBytes(bytes) ? 1 : 0;
    }
    // Damage to weight values leaves a valid file: some runs must load, most must not.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, runs);
}

TEST(LoaderFuzz, AHostileVocabularyCountAsksForNoMemory)
{
    std::vector<std::byte> bytes = fuzz::seedModels().front();
    // 2^20 ids, and a stored-token count that the header allows but the file cannot hold.
    const std::int32_t nVocab = 1 << 20, count = nVocab - 1609;
    std::memcpy(bytes.data() + 4, &nVocab, 4);
    const std::size_t vocabAt = 48 + 8 + 2 * 201 * 4;
    std::memcpy(bytes.data() + vocabAt, &count, 4);
    fuzz::resetHeapPeak();
    const LoadResult result = loadModelFromBytes(bytes);
    EXPECT_EQ(result.error.code, LoadErrorCode::Truncated);
    EXPECT_LE(fuzz::heapPeakSinceReset(), heapAllowance(bytes.size()));
}
