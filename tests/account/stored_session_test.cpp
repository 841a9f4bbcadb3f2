/*
 * Tests StoredSession, the session record built from a server answer (SessionBody) and saved as
 * JSON. fromAnswer() works out the expiry from the answer's lifetime, with a one-hour default and
 * a clamp. It takes user fields from the answer when present, and otherwise from the previous
 * session. toJson()/fromJson() round-trip the record with the expiry as reference seconds. Their
 * tokenless form, rejoined through tokensJson() and takeTokens(), is the shape a split between
 * file and keyring needs.
 */
#include "account/stored_session.h"

#include "store/reference_time.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Turns reference seconds into a QDateTime, the same scale that toJson() writes for expiresAt.
QDateTime reference(double seconds)
{
    return reference_time::fromSeconds(seconds);
}

const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

// Builds an answer with tokens A and R; the lifetime and the user are optional, as in a server
// reply that leaves them out.
SessionBody answer(
    std::optional<SessionBody::User> user = std::nullopt, std::optional<double> expiresIn = std::nullopt)
{
    return {QStringLiteral("A"), QStringLiteral("R"), expiresIn, user};
}

const StoredSession previous{QStringLiteral("A0"), QStringLiteral("R0"), now,
    QStringLiteral("old@example.org"), QStringLiteral("u-0"), QStringLiteral("Ana")};

TEST(StoredSessionTest, WithoutLifetimeExpiresAfterAnHour)
{
    const auto session
        = StoredSession::fromAnswer(answer(), QStringLiteral("f@example.org"), std::nullopt, now);
    // With no lifetime the session is taken to last 3600 s. A lifetime of 90.5 s keeps its
    // fraction as 90500 ms.
    EXPECT_EQ(session.expiresAt, now.addSecs(3600));
    EXPECT_EQ(session.email, QStringLiteral("f@example.org"));
    EXPECT_EQ(session.userID, QString());
    EXPECT_EQ(session.firstName, std::nullopt);
    EXPECT_EQ(
        StoredSession::fromAnswer(answer({}, 90.5), {}, std::nullopt, now).expiresAt, now.addMSecs(90500));
}

// A lifetime no token has is held at the longest one, in both directions, instead of
// overflowing its conversion to milliseconds, which is undefined.
TEST(StoredSessionTest, AnAbsurdLifetimeIsHeldAtTheLongestOne)
{
    // The cap is 1e10 seconds, that is 1e13 ms. Both +1e300 and -1e300 land on it with their sign,
    // while a small negative lifetime such as -5 s passes through unchanged.
    const qint64 longestMs = qint64(1e10) * 1000;
    EXPECT_EQ(StoredSession::fromAnswer(answer({}, 1e300), {}, std::nullopt, now).expiresAt,
        now.addMSecs(longestMs));
    EXPECT_EQ(StoredSession::fromAnswer(answer({}, -1e300), {}, std::nullopt, now).expiresAt,
        now.addMSecs(-longestMs));
    EXPECT_EQ(StoredSession::fromAnswer(answer({}, -5), {}, std::nullopt, now).expiresAt, now.addSecs(-5));
}

TEST(StoredSessionTest, AnswerWithoutUserKeepsWhoThePreviousSessionNamed)
{
    // The fallback address is ignored when a previous session exists; its email, id and first name
    // are carried over.
    const auto session = StoredSession::fromAnswer(answer(), QStringLiteral("f@example.org"), previous, now);
    EXPECT_EQ(session.accessToken, QStringLiteral("A"));
    EXPECT_EQ(session.email, previous.email);
    EXPECT_EQ(session.userID, previous.userID);
    EXPECT_EQ(session.firstName, previous.firstName);
}

TEST(StoredSessionTest, AnswerUserWinsAndBlankFirstNameIsNotKept)
{
    const SessionBody::User user{
        QStringLiteral("u-9"), QStringLiteral("new@example.org"), QStringLiteral(" \n\t")};
    const auto session
        = StoredSession::fromAnswer(answer(user), QStringLiteral("f@example.org"), previous, now);
    EXPECT_EQ(session.email, QStringLiteral("new@example.org"));
    EXPECT_EQ(session.userID, QStringLiteral("u-9"));
    EXPECT_EQ(session.firstName, QStringLiteral("Ana"));
    EXPECT_EQ(StoredSession::fromAnswer(answer(user), {}, std::nullopt, now).firstName, std::nullopt);
}

TEST(StoredSessionTest, JsonRoundTripsWithReferenceDates)
{
    StoredSession session = previous;
    session.expiresAt = reference(1234.5);
    const QJsonObject json = session.toJson();
    // expiresAt is written as reference seconds, so 1234.5 comes back exactly.
    EXPECT_EQ(json.value(QStringLiteral("expiresAt")).toDouble(), 1234.5);
    // QJsonObject keeps its keys sorted, which gives this alphabetical list.
    EXPECT_EQ(json.keys(),
        (QStringList{QStringLiteral("accessToken"), QStringLiteral("email"), QStringLiteral("expiresAt"),
            QStringLiteral("firstName"), QStringLiteral("refreshToken"), QStringLiteral("userID")}));
    EXPECT_EQ(StoredSession::fromJson(json), session);

    session.firstName.reset();
    // An absent first name leaves the key out entirely, and the result still round-trips.
    EXPECT_FALSE(session.toJson().contains(QStringLiteral("firstName")));
    EXPECT_EQ(StoredSession::fromJson(session.toJson()), session);
}

TEST(StoredSessionTest, FormWithoutTokensLeavesThemOut)
{
    const QJsonObject json = previous.toJson(false);
    EXPECT_FALSE(json.contains(QStringLiteral("accessToken")));
    EXPECT_FALSE(json.contains(QStringLiteral("refreshToken")));
    // Reading must be told the tokens are missing (false), or it would refuse the object;
    // takeTokens() then restores them from tokensJson().
    auto session = StoredSession::fromJson(json, false);
    ASSERT_TRUE(session.has_value());
    ASSERT_TRUE(session->takeTokens(previous.tokensJson()));
    EXPECT_EQ(*session, previous);
}

TEST(StoredSessionTest, FilesThatDoNotDecode)
{
    // Each one lacks a required field or has expiresAt as a string: missing accessToken, missing
    // expiresAt, string expiresAt, missing email, missing userID.
    const char *const files[] = {
        R"({"refreshToken":"R","expiresAt":1,"email":"e","userID":""})",
        R"({"accessToken":"A","refreshToken":"R","email":"e","userID":""})",
        R"({"accessToken":"A","refreshToken":"R","expiresAt":"1","email":"e","userID":""})",
        R"({"accessToken":"A","refreshToken":"R","expiresAt":1,"userID":""})",
        R"({"accessToken":"A","refreshToken":"R","expiresAt":1,"email":"e"})",
    };
    for (const char *file : files)
        EXPECT_FALSE(StoredSession::fromJson(QJsonDocument::fromJson(file).object()).has_value()) << file;
    // An unknown extra key is ignored, and an empty userID and a missing firstName are both
    // accepted.
    EXPECT_TRUE(StoredSession::fromJson(
        QJsonDocument::fromJson(
            R"({"accessToken":"A","refreshToken":"R","expiresAt":1,"email":"e","userID":"","extra":[1]})")
            .object())
                    .has_value());
}

} // namespace
