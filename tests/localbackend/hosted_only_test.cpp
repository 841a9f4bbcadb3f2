// What the user reads when this computer's own backend is asked for what only the hosted
// service's language model does: a meeting's summary, a voice command, a translation. Each
// names what was asked and says plainly that the hosted service is needed; none asks for a
// second try that cannot work, nor blames the connection. The clean-up of a dictation does without, silently.
#include "local_backend_fixture.h"

#include "app/commands/transformer.h"
#include "audio/transcriber.h"
#include "meeting/meeting.h"
#include "meeting/meeting_processor.h"
#include "support/wait_task.h"

#include <functional>

namespace {

struct Said {
    QString words;
    QString pasted; // what a dictation pastes meanwhile, when it pastes
};

struct HostedOnlyCase {
    const char *label;
    std::function<Said()> ask;
    const char *refused; // the words that name what was asked
};

Said summary()
{
    Meeting meeting;
    meeting.status = meeting_status::processing;
    const MeetingProcessor::SummaryOutcome outcome = test_support::waitTask(MeetingProcessor::summarize(
        {QStringLiteral("[00:01] Ana : Bonjour à tous, on fait le point sur le projet.")},
        [](const std::optional<QString> &) {}, MeetingProcessor::relayAsk, MeetingProcessor::realPause()));
    MeetingProcessor::complete(meeting, outcome);
    // Failed, so "Relancer la rédaction" stays offered: another backend may write it.
    EXPECT_EQ(meeting.status, meeting_status::failed);
    return {meeting.note.value_or(QString()), {}};
}

Said voiceCommand()
{
    const Relay::Result<QString> applied = test_support::waitTask(
        Transformer::apply(QStringLiteral("traduis en anglais"), QStringLiteral("Bonjour à tous")));
    EXPECT_FALSE(applied.ok());
    return {applied.ok() ? QString() : applied.failure().message(), {}};
}

Said translation()
{
    const Transcriber::Polished polished = test_support::waitTask(
        Transcriber::polishReporting(QStringLiteral("bonjour à tous je vous écris pour la réunion"),
            AppKind::email, QStringLiteral("en")));
    return {polished.notice.value_or(QString()), polished.text};
}

class HostedOnly : public LocalBackendFixture, public ::testing::WithParamInterface<HostedOnlyCase> { };

TEST_P(HostedOnly, SaysTheHostedServiceIsNeededWithoutAskingToRetry)
{
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    ASSERT_TRUE(account->state().isConnected());

    const Said said = GetParam().ask();

    EXPECT_TRUE(said.words.contains(QStringLiteral("service hébergé"))) << said.words.toStdString();
    EXPECT_TRUE(said.words.contains(QString::fromUtf8(GetParam().refused), Qt::CaseInsensitive))
        << GetParam().refused << " not in: " << said.words.toStdString();
    for (const char *wrong : {"réessaie", "connexion", "internet", "réseau", "n'a pas répondu"})
        EXPECT_FALSE(said.words.contains(QString::fromUtf8(wrong), Qt::CaseInsensitive))
            << wrong << " in: " << said.words.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Requests, HostedOnly,
    ::testing::Values(HostedOnlyCase{"Summary", summary, "le résumé"},
        HostedOnlyCase{"VoiceCommand", voiceCommand, "les commandes vocales"},
        HostedOnlyCase{"Translation", translation, "traduction"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(LocalBackendFixture, ATranslationPastesTheTextAsHeard)
{
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    EXPECT_EQ(translation().pasted, QStringLiteral("bonjour à tous je vous écris pour la réunion"));
}

TEST_F(LocalBackendFixture, TheCleanUpPastesTheTextAsHeardAndSaysNothing)
{
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    const Transcriber::Polished polished = test_support::waitTask(Transcriber::polishReporting(
        QStringLiteral("euh bonjour à tous je vous écris pour la réunion"), AppKind::email, QString()));
    EXPECT_EQ(polished.text, QStringLiteral("euh bonjour à tous je vous écris pour la réunion"));
    EXPECT_EQ(polished.notice, std::nullopt);
}

} // namespace
