// The history page's recovery reaches the real transcription chain through this adapter.
#include "pages/chain_recovery_transcriber.h"

#include "audio/relay/relay.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "fakes/account_doubles.h"
#include "fakes/fake_relay.h"
#include "support/temp_home.h"
#include "support/wait_task.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Registers a hook once, at static initialisation, so that each test starts with the account
// doubles installed.
const bool registered = [] {
    test_support::onEachTest([] { fakes::installAccountDoubles(); });
    return true;
}();

class ChainRecoveryTest : public ::testing::Test {
protected:
    // Writes a file named A.m4a under the temporary home, containing just the bytes "audio", and
    // returns its path; the text the tests check comes from the relay's scripted answer.
    QString recording()
    {
        const QString path = QDir(test_support::tempHome()).filePath(QStringLiteral("A.m4a"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("audio");
        return path;
    }
    // Blocks until the coroutine finishes and returns its value.
    template <typename T> T run(QCoro::Task<T> task) { return test_support::waitTask(std::move(task)); }

    fakes::FakeRelay relay;
    hub::ChainRecoveryTranscriber chain;
};

TEST_F(ChainRecoveryTest, TranscribesThroughTheRelayAndReportsTheEngine)
{
    // The relay's text has spaces around it, and the transcript must come back trimmed.
    relay.answer(fakes::FakeRelay::text(QStringLiteral(" bonjour tout le monde ")));
    const auto transcript = run(chain.transcribeReporting(recording()));
    ASSERT_TRUE(transcript.has_value());
    EXPECT_EQ(transcript->text, QStringLiteral("bonjour tout le monde"));
    EXPECT_EQ(transcript->engine, QStringLiteral("relay"));
}

TEST_F(ChainRecoveryTest, AFailedTranscriptionRecoversNothing)
{
    // Both the 403 failure and the later text answer must give std::nullopt rather than a
    // transcript.
    relay.answer(fakes::FakeRelay::failure(403, QStringLiteral("plafond_jour")));
    EXPECT_EQ(run(chain.transcribeReporting(recording())), std::nullopt);
    relay.answer(fakes::FakeRelay::text(QStringLiteral("Sous-titrage ST' 501")));
    EXPECT_EQ(run(chain.transcribeReporting(recording())), std::nullopt);
}

TEST_F(ChainRecoveryTest, PolishesWithTheChainsCleanUpAndNotice)
{
    relay.answer(fakes::FakeRelay::text(QStringLiteral("Hello everyone, see you tomorrow.")));
    const auto polished = run(chain.polishReporting(
        QStringLiteral("bonjour à tous à demain"), AppKind::other, QStringLiteral("en")));
    EXPECT_EQ(polished.text, QStringLiteral("Hello everyone, see you tomorrow."));
    EXPECT_EQ(polished.notice, std::nullopt);
    // The target language "en" must put the translate-to-English instruction into the first post's
    // "system" field.
    EXPECT_TRUE(relay.posts()
                    .value(0)
                    .json()
                    .value(QStringLiteral("system"))
                    .toString()
                    .contains(QStringLiteral("tu la traduis en anglais")));

    // On a 429 the polish does not fail: it keeps the raw input text and reports the busy notice.
    relay.answer(fakes::FakeRelay::failure(429));
    const auto busy = run(chain.polishReporting(QStringLiteral("bonjour à tous"), AppKind::other, QString()));
    EXPECT_EQ(busy.text, QStringLiteral("bonjour à tous"));
    EXPECT_EQ(busy.notice, QStringLiteral("Nimbo est très demandé, texte brut collé"));
}

} // namespace
