// Segments and seek from a window's tokens (a table), and whole transcriptions on a small
// synthetic model: windows follow one another to the end of the audio, the language is
// detected when none is given, and a stop request ends the work.
#include "speech/model_loader.h"
#include "speech/thread_pool.h"
#include "speech/transcription.h"
#include "speech/workspace.h"
#include "synthetic/synthetic_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace speech;

namespace {

// Built on the first call from a default recipe and shared by every segment case. The result of
// make is dereferenced without checking, and the error text is never read.
const Vocabulary &syntheticVocabulary()
{
    static const Vocabulary vocabulary = [] {
        const synthetic::ModelRecipe recipe;
        std::string error;
        return *Vocabulary::make(
            synthetic::hyperParameters(recipe).nVocab, synthetic::storedTokens(recipe), &error);
    }();
    return vocabulary;
}

// Positions are in 10 ms frames: seek 500 is 5.00 s. In TimesAreOffsetByTheSeek, timestamp 1010
// (10 · 20 ms = 0.2 s) becomes 5.2 s, 1020 becomes 5.4 s, and consumed 40 frames equals the 0.4 s
// reached by the last timestamp.
struct SegmentCase {
    const char *name;
    std::vector<int> tokens; // timestamps written as 1000 + index (index · 20 ms)
    int seek;
    std::vector<std::pair<float, float>> spans; // seconds
    std::vector<std::string> texts;
    int consumed;
};

class Segments : public testing::TestWithParam<SegmentCase> { };

} // namespace

TEST_P(Segments, CutBetweenTimestampPairs)
{
    const SegmentCase &c = GetParam();
    const Vocabulary &vocabulary = syntheticVocabulary();
    WindowDecoding decoding;
    // Values of 1000 and above are turned into real timestamp ids; smaller values stay literal
    // text ids.
    for (const int t : c.tokens)
        decoding.tokens.push_back(t >= 1000 ? vocabulary.special().timestamp(t - 1000) : t);
    std::vector<TranscriptSpan> spans;
    // Passes a 3000-frame window length. The return value is the number of frames consumed, and
    // spans is filled as output.
    EXPECT_EQ(segmentWindow(vocabulary, decoding, c.seek, 3000, spans), c.consumed);
    ASSERT_EQ(spans.size(), c.spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_NEAR(spans[i].start, c.spans[i].first, 1e-4) << i;
        EXPECT_NEAR(spans[i].end, c.spans[i].second, 1e-4) << i;
        EXPECT_EQ(spans[i].text, c.texts[i]) << i;
    }
}

// Text ids: 'a' is 65, 'b' 66 (single bytes in GPT-2 order from '!' = 0).
INSTANTIATE_TEST_SUITE_P(Rules, Segments,
    testing::Values(
        // Two pairs: two segments; the window consumed to the last timestamp (2.00 s = 200 frames).
        SegmentCase{"PairsMakeSegments", {1000, 64, 1050, 1050, 65, 1100}, 0, {{0.0f, 1.0f}, {1.0f, 2.0f}},
            {"a", "b"}, 3000},
        SegmentCase{"EndingOnAPairSeeksToIt", {1000, 64, 1050, 1050, 65, 1100, 1100}, 0,
            {{0.0f, 1.0f}, {1.0f, 2.0f}}, {"a", "b"}, 200},
        SegmentCase{"TimesAreOffsetByTheSeek", {1010, 64, 1020, 1020}, 500, {{5.2f, 5.4f}}, {"a"}, 40},
        // No pair: one segment to the last timestamp, the whole window consumed.
        SegmentCase{"ALoneTimestampEndsTheSegment", {1000, 64, 65, 1075}, 0, {{0.0f, 1.5f}}, {"ab"}, 3000},
        SegmentCase{"NoTimestampsSpanTheWindow", {64, 65}, 3000, {{30.0f, 60.0f}}, {"ab"}, 3000},
        // A pair at 0.00 would never move the seek: the window is consumed instead.
        SegmentCase{"APairAtZeroStillMovesOn", {1000, 1000}, 0, {{0.0f, 0.0f}}, {""}, 3000}),
    [](const testing::TestParamInfo<SegmentCase> &info) { return std::string(info.param.name); });

namespace {

// Loads the model once for the whole suite. SetUpTestSuite cannot assert, so each test checks
// *loaded_ first before touching model().
class SyntheticTranscription : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        synthetic::ModelRecipe recipe;
        recipe.nState = 64;
        recipe.nHead = 2;
        recipe.nAudioCtx = 1500;
        const auto bytes = synthetic::modelBytes(recipe);
        loaded_ = new LoadResult(loadModelFromBytes(bytes));
    }
    static void TearDownTestSuite()
    {
        delete loaded_;
        loaded_ = nullptr;
    }

    // Dereferences the loaded model without a check, so it is only valid after the ASSERT at the
    // start of each test.
    static const Model &model() { return *loaded_->model; }

    // A 300 Hz tone whose frequency swings by ±200 Hz, giving every window changing content.
    static std::vector<float> speechLike(double seconds)
    {
        std::vector<float> out(static_cast<std::size_t>(seconds * 16000));
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = 0.3f
                * float(
                    std::sin(2 * std::numbers::pi * (300.0 + 200.0 * std::sin(i / 4000.0)) * i / 16000.0));
        return out;
    }

    static LoadResult *loaded_;
};

LoadResult *SyntheticTranscription::loaded_ = nullptr;

} // namespace

TEST_F(SyntheticTranscription, WindowsCoverTheAudioAndTimesStayInside)
{
    ASSERT_TRUE(*loaded_) << loaded_->error.message;
    ThreadPool pool(3);
    Workspace workspace(model());
    TranscriptionOptions options;
    options.language = "fr";
    options.window.sampleLength = 12; // random weights: keep each window short
    options.window.temperatures = {0.0f, 0.5f};
    options.window.noSpeechThreshold.reset(); // never drop a window as silence
    const std::vector<float> samples = speechLike(45.0);
    const auto windows = transcribe(pool, model(), workspace, samples, options);
    ASSERT_FALSE(windows.empty());
    // Holds the previous segment's start. Starts may not move back by more than 1e-4 s, while ends
    // may run up to one 30 s window past the 45 s of audio.
    float last = 0;
    for (const WindowTranscript &w : windows) {
        EXPECT_EQ(w.language, "fr");
        for (const TranscriptSpan &s : w.segments) {
            EXPECT_LE(s.start, s.end);
            EXPECT_GE(s.start, last - 1e-4f);
            EXPECT_LE(s.end, 45.0f + 30.0f);
            // No segment may hold more tokens than sampleLength, which is 12.
            EXPECT_LE(s.tokens.size(), 12u);
            last = s.start;
        }
    }
}

TEST_F(SyntheticTranscription, WithoutTimestampsEachWindowIsOneSegmentAndTheLanguageIsDetected)
{
    ASSERT_TRUE(*loaded_) << loaded_->error.message;
    ThreadPool pool(2);
    Workspace workspace(model());
    TranscriptionOptions options;
    options.withoutTimestamps = true;
    options.window.sampleLength = 8;
    options.window.temperatures = {0.0f};
    options.window.noSpeechThreshold.reset();
    const auto windows = transcribe(pool, model(), workspace, speechLike(65.0), options);
    // With 30 s windows, 65 s of audio gives windows starting at 0, 30 and 60 s, so the second
    // starts at 30.0 and the third ends at the audio's 65.0.
    ASSERT_EQ(windows.size(), 3u); // 0–30 s, 30–60 s, 60–65 s
    EXPECT_NEAR(windows[1].segments.at(0).start, 30.0f, 1e-4);
    EXPECT_NEAR(windows[2].segments.at(0).end, 65.0f, 1e-4);
    // No language is set, so the code must come from detection and must name a language token the
    // vocabulary knows.
    const auto &codes = windows[0].language;
    EXPECT_FALSE(codes.empty());
    EXPECT_TRUE(model().vocabulary().languageToken(codes).has_value());
    for (const auto &w : windows)
        for (const auto token : w.segments.at(0).tokens)
            EXPECT_TRUE(model().vocabulary().isText(token)) << token;
}

TEST_F(SyntheticTranscription, AStopRequestEndsTheWork)
{
    ASSERT_TRUE(*loaded_) << loaded_->error.message;
    ThreadPool pool(2);
    Workspace workspace(model());
    TranscriptionOptions options;
    options.language = "fr";
    int asked = 0;
    const auto windows
        = transcribe(pool, model(), workspace, speechLike(65.0), options, [&] { return ++asked > 3; });
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(asked, 4);
}

TEST_F(SyntheticTranscription, AShortTrimmedWindowTranscribes)
{
    ASSERT_TRUE(*loaded_) << loaded_->error.message;
    ThreadPool pool(2);
    Workspace workspace(model());
    TranscriptionOptions options;
    options.language = "fr";
    options.withoutTimestamps = true;
    // 256 positions at 20 ms each give 5.12 s, so the 4 s of audio fits in one window that ends at
    // 4.0 s.
    options.audioContext = 256; // 5.12 s
    options.window.sampleLength = 6;
    options.window.temperatures = {0.0f};
    options.window.noSpeechThreshold.reset();
    const auto windows = transcribe(pool, model(), workspace, speechLike(4.0), options);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_NEAR(windows[0].segments.at(0).end, 4.0f, 1e-4);
}
