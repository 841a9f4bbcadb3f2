// The request of a voice command: the prompt byte for byte, what is sent to the scripted
// relay, the renewal of a refused token, and the answer as the caller gets it.
#include "app/commands/transformer.h"

#include "audio/relay/relay.h"
#include "fakes/account_doubles.h"
#include "fakes/fake_relay.h"
#include "support/wait_task.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <ostream>

// Lets GoogleTest show a failure's message when two RelayFailure values differ.
inline void PrintTo(const RelayFailure &failure, std::ostream *os)
{
    *os << "RelayFailure(" << failure.message().toStdString() << ")";
}

namespace {

using fakes::FakeRelay;

// Each test starts with fresh account doubles, a fixed machine id and a new fake relay created in
// the constructor. The first token these doubles hand out is A1 and the renewed one is A2.
class TransformRequest : public ::testing::Test {
protected:
    TransformRequest()
    {
        fakes::installAccountDoubles();
        platform::MachineId::install(
            std::make_unique<fakes::FakeMachineId>(QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0")));
        relay = std::make_unique<FakeRelay>();
    }

    // Blocks until Transformer::apply's task finishes, so each test reads the result
    // synchronously.
    Relay::Result<QString> apply(const QString &instruction, const QString &text)
    {
        return test_support::waitTask(Transformer::apply(instruction, text));
    }

    std::unique_ptr<FakeRelay> relay;
};

// Compared byte for byte with the golden file in UTF-8. The size check counts UTF-16 code units of
// the QString, not bytes.
TEST_F(TransformRequest, ThePromptMatchesTheGoldenFile)
{
    QFile golden(QStringLiteral(PARLIO_COMMANDS_GOLDEN_DIR "/transform_prompt.golden"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll();
    EXPECT_EQ(Transformer::transformPrompt().toUtf8(), expected);
    EXPECT_EQ(Transformer::transformPrompt().size(), 664);
}

// A single post carries the prompt as "system" and the instruction and text wrapped in consigne
// and texte tags, with the markup left as is. It names model "fort" with effort "low", has no
// "json" key, and sends the first token as a bearer header.
TEST_F(TransformRequest, SendsTheInstructionAndTheTextToTheStrongModel)
{
    relay->answer(FakeRelay::text(QStringLiteral("Hello everyone")));
    const auto result
        = apply(QStringLiteral("Traduis en anglais"), QStringLiteral("Bonjour <b>tout</b> le monde"));
    ASSERT_TRUE(result.ok()) << result.failure().message().toStdString();
    EXPECT_EQ(*result, QStringLiteral("Hello everyone"));

    ASSERT_EQ(relay->posts().size(), 1);
    const QJsonObject sent = relay->posts().at(0).json();
    EXPECT_EQ(sent.value(QStringLiteral("system")).toString(), Transformer::transformPrompt());
    // Nothing escaped, nothing trimmed.
    EXPECT_EQ(sent.value(QStringLiteral("texte")).toString(),
        QStringLiteral(
            "<consigne>Traduis en anglais</consigne>\n<texte>\nBonjour <b>tout</b> le monde\n</texte>"));
    EXPECT_EQ(sent.value(QStringLiteral("modele")).toString(), QStringLiteral("fort"));
    EXPECT_EQ(sent.value(QStringLiteral("effort")).toString(), QStringLiteral("low"));
    EXPECT_FALSE(sent.contains(QStringLiteral("json")));
    EXPECT_EQ(sent.value(QStringLiteral("app")).toString(), QStringLiteral("parlio"));
    EXPECT_EQ(
        relay->posts().at(0).headers.at(QByteArrayLiteral("authorization")), QByteArrayLiteral("Bearer A1"));
}

// The answer's U+2011 hyphen becomes '-', its U+202F space becomes ' ', and both ends are trimmed.
// An answer of only whitespace is still a success with an empty result.
TEST_F(TransformRequest, TheAnswerLosesItsSpecialSpacesAndHyphensAndItsEnds)
{
    struct Case {
        QString answer;
        QString result;
    };
    const QList<Case> cases{
        {QStringLiteral("  bien\u2011aimé\u202F!\n"), QStringLiteral("bien-aimé !")},
        {QStringLiteral(" \n\t "), QString()},
    };
    for (const Case &c : cases) {
        relay->queue(FakeRelay::text(c.answer));
        const auto result = apply(QStringLiteral("Corrige"), QStringLiteral("texte"));
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(*result, c.result) << c.answer.toStdString();
    }
}

// One 401 gets a renewed token and a second post with A2. When the retry is refused too, the
// caller gets notConnected after two more posts, four in all, and there is no third attempt.
TEST_F(TransformRequest, ARefusedTokenIsRenewedOnceThenTheFailureIsGiven)
{
    relay->queue(FakeRelay::failure(401));
    relay->queue(FakeRelay::text(QStringLiteral("Plus court.")));
    const auto renewed = apply(QStringLiteral("Fais plus court"), QStringLiteral("Un texte bien trop long."));
    ASSERT_TRUE(renewed.ok());
    EXPECT_EQ(*renewed, QStringLiteral("Plus court."));
    ASSERT_EQ(relay->posts().size(), 2);
    EXPECT_EQ(
        relay->posts().at(1).headers.at(QByteArrayLiteral("authorization")), QByteArrayLiteral("Bearer A2"));

    relay->queue(FakeRelay::failure(401));
    relay->queue(FakeRelay::failure(401));
    const auto refused = apply(QStringLiteral("Fais plus court"), QStringLiteral("Un texte bien trop long."));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure(), RelayFailure::notConnected());
    EXPECT_EQ(relay->posts().size(), 4);
}

// Here "texte" is an array instead of a string, so the answer counts as unreadable, with the
// French message the caller shows.
TEST_F(TransformRequest, AnAnswerWithoutItsTextIsUnreadable)
{
    relay->answer(fakes::ScriptedAnswer::json(
        200, QJsonObject{{QStringLiteral("texte"), QJsonArray{QStringLiteral("Plus court.")}}}));
    const auto result = apply(QStringLiteral("Fais plus court"), QStringLiteral("Un texte."));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure(), RelayFailure::unreadableAnswer());
    EXPECT_EQ(result.failure().message(), QStringLiteral("Réponse illisible du service"));
}

// Signed out, apply fails with notConnected before any post reaches the relay.
TEST_F(TransformRequest, WithoutAnAccountNothingIsSent)
{
    relay->signOut();
    const auto result = apply(QStringLiteral("Traduis"), QStringLiteral("Bonjour"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure(), RelayFailure::notConnected());
    EXPECT_TRUE(relay->posts().isEmpty());
}

} // namespace
