/*
 * Checks the decoding of backend answers. SessionBody::decode turns a token answer into two
 * tokens, an optional lifetime and an optional user, and yields nothing when a required field is
 * missing or has the wrong type. ErrorBody::code takes only a string error_code out of an error
 * answer.
 */
#include "account/backend_bodies.h"

#include <gtest/gtest.h>

namespace {

TEST(SessionBodyTest, DecodesTheFullAnswer)
{
    // Extra fields such as token_type, role and unknown metadata keys are ignored; the first name
    // is read from user_metadata.prenom.
    const auto body = SessionBody::decode(R"({"access_token":"A","refresh_token":"R","expires_in":1800,
        "token_type":"bearer","user":{"id":"u-1","email":"ana@example.org","role":"x",
        "user_metadata":{"prenom":"Ana","other":1}}})");
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->accessToken, QStringLiteral("A"));
    EXPECT_EQ(body->refreshToken, QStringLiteral("R"));
    EXPECT_EQ(body->expiresIn, 1800);
    ASSERT_TRUE(body->user.has_value());
    EXPECT_EQ(body->user->id, QStringLiteral("u-1"));
    EXPECT_EQ(body->user->email, QStringLiteral("ana@example.org"));
    EXPECT_EQ(body->user->firstName, QStringLiteral("Ana"));
}

TEST(SessionBodyTest, TokensAloneDecode)
{
    const auto body = SessionBody::decode(R"({"access_token":"A","refresh_token":"R"})");
    ASSERT_TRUE(body.has_value());
    EXPECT_FALSE(body->expiresIn.has_value());
    EXPECT_FALSE(body->user.has_value());
}

TEST(SessionBodyTest, AnswersThatDoNotDecode)
{
    // Each is rejected for one reason: a token is absent, null or not a string; expires_in is a
    // string; user is not an object, or its id is not a string; or the text is not a JSON object
    // at all.
    const char *const answers[] = {
        R"({"access_token":"A"})",
        R"({"refresh_token":"R"})",
        R"({"access_token":1,"refresh_token":"R"})",
        R"({"access_token":"A","refresh_token":null})",
        R"({"access_token":"A","refresh_token":"R","expires_in":"3600"})",
        R"({"access_token":"A","refresh_token":"R","user":"ana"})",
        R"({"access_token":"A","refresh_token":"R","user":{"id":5}})",
        R"(["access_token","refresh_token"])",
        "not json",
        "",
    };
    for (const char *answer : answers)
        EXPECT_FALSE(SessionBody::decode(answer).has_value()) << answer;
}

TEST(ErrorBodyTest, ReadsTheCodeAndIgnoresTheRest)
{
    EXPECT_EQ(
        ErrorBody::code(R"({"code":400,"error_code":"email_not_confirmed","msg":"Email not confirmed"})"),
        QStringLiteral("email_not_confirmed"));
    // A missing error_code, a numeric one, or a body that is not JSON all give nullopt.
    EXPECT_EQ(ErrorBody::code(R"({"msg":"nope"})"), std::nullopt);
    EXPECT_EQ(ErrorBody::code(R"({"error_code":42})"), std::nullopt);
    EXPECT_EQ(ErrorBody::code("<html>Bad gateway</html>"), std::nullopt);
}

} // namespace
