/*
 * Tests Account's sign-in flow on top of AccountFixture, which provides the scripted `server`,
 * `account`, `store`, `secrets`, `clock` and the `run` helper that waits for a coroutine-style
 * call. login() checks the address and password locally, posts to tokenPath, and turns each
 * refusal into a LoginIssue kind with an exact French text. An email_not_confirmed refusal makes
 * it post to resendPath and keep codeEmail, which confirm() and resendCode() then need. Further
 * tests cover start(), sign-out, state watching and two static helpers: version comparison and the
 * code field filter.
 */
#include "account_fixture.h"

#include <QFile>
#include <QSignalSpy>

namespace {

using Kind = LoginIssue::Kind;

// The user-facing texts are compared character for character, so any change of wording must be
// made here too.
const QString badCredentialsText = QStringLiteral("Email ou mot de passe incorrect.");
const QString tooManyText = QStringLiteral("Trop d'essais. Attends quelques minutes avant de réessayer.");
const QString offlineText = QStringLiteral("Pas de connexion à internet. Vérifie ton réseau puis réessaie.");
const QString badCodeText
    = QStringLiteral("Code incorrect ou expiré. Vérifie ton email ou demande un nouveau code.");
const QString codeSentText = QStringLiteral("Nouveau code envoyé. Regarde aussi dans tes spams.");

// Catch-all text that carries the HTTP status. For example otherText(500) reads "…(erreur 500)…",
// and status 0 stands for an answer that did not decode.
QString otherText(int status)
{
    return QStringLiteral("La connexion n'a pas abouti (erreur ") + QString::number(status)
        + QStringLiteral("). Réessaie dans un instant.");
}

class SignInTest : public AccountFixture { };

// --- refusals of the sign-in request ---

struct Refusal {
    // Used as the test name suffix by the naming lambda in INSTANTIATE_TEST_SUITE_P, so it must be
    // a valid, unique identifier.
    const char *name;
    int status;
    const char *code;
    Kind issue;
    QString text;
};

class SignInRefusal : public AccountFixture, public ::testing::WithParamInterface<Refusal> { };

TEST_P(SignInRefusal, MapsToItsMessageAndStaysSignedOut)
{
    const Refusal &c = GetParam();
    // start() comes first, so the expected signed-out state is the one start() reached, not the
    // default.
    account->start();
    server.queueAnswer(tokenPath, error(c.status, QString::fromUtf8(c.code)));
    run(account->login(QStringLiteral("ana@example.org"), QStringLiteral("pw")));

    ASSERT_TRUE(account->issue().has_value());
    EXPECT_EQ(account->issue()->kind, c.issue);
    EXPECT_EQ(account->issueText(), c.text);
    EXPECT_EQ(account->state(), AccountState::signedOut());
    EXPECT_FALSE(account->busy());
    EXPECT_FALSE(account->codeEmail().has_value());
    // A refused sign-in must not create the session file.
    EXPECT_FALSE(QFile::exists(SessionStore::file()));
}

// The rows fix the precedence of the mapping. Status 429 gives tooMany whatever the code, and a
// rate-limit code gives tooMany even on 400 or 500. On 400, invalid_credentials and a missing code
// both give badCredentials, as does invalid_credentials on 401. Any other pair gives `other` with
// its status, as in 422 with weak_password.
INSTANTIATE_TEST_SUITE_P(Branches, SignInRefusal,
    ::testing::Values(
        Refusal{"InvalidCredentials", 400, "invalid_credentials", Kind::badCredentials, badCredentialsText},
        Refusal{"Plain400", 400, "", Kind::badCredentials, badCredentialsText},
        Refusal{
            "InvalidCredentialsOn401", 401, "invalid_credentials", Kind::badCredentials, badCredentialsText},
        Refusal{"TooManyWhateverCode", 429, "invalid_credentials", Kind::tooMany, tooManyText},
        Refusal{"OverLimitCode", 400, "over_request_rate_limit", Kind::tooMany, tooManyText},
        Refusal{"OverLimitOn500", 500, "over_email_send_rate_limit", Kind::tooMany, tooManyText},
        Refusal{"ServerError", 500, "", Kind::other, otherText(500)},
        Refusal{"UnknownCode", 422, "weak_password", Kind::other, otherText(422)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SignInTest, NoConnectionIsOffline)
{
    // Points the backend at a loopback address where the test expects no answer, so the request
    // fails to connect and must be reported as offline rather than as an HTTP error.
    Backend::configure({QUrl(QStringLiteral("http://127.0.0.1:1")), QByteArrayLiteral("k")});
    run(account->login(QStringLiteral("ana@example.org"), QStringLiteral("pw")));
    EXPECT_EQ(account->issue(), LoginIssue::of(Kind::offline));
    EXPECT_EQ(account->issueText(), offlineText);
    EXPECT_FALSE(account->busy());
}

TEST_F(SignInTest, AnswerThatDoesNotDecodeIsOtherZero)
{
    // A 200 that carries only access_token does not decode as a session, so it is reported as
    // other(0) and the account stays disconnected.
    server.queueAnswer(tokenPath,
        fakes::ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("access_token"), QStringLiteral("A")}}));
    run(account->login(QStringLiteral("ana@example.org"), QStringLiteral("pw")));
    EXPECT_EQ(account->issue(), LoginIssue::other(0));
    EXPECT_EQ(account->issueText(), otherText(0));
    EXPECT_FALSE(account->state().isConnected());
}

// --- validation before anything is sent ---

class BadAddress : public AccountFixture, public ::testing::WithParamInterface<const char *> { };

TEST_P(BadAddress, IsRefusedWithoutARequest)
{
    // Each malformed address must be refused with badEmail before any request reaches the server.
    run(account->login(QString::fromUtf8(GetParam()), QStringLiteral("pw")));
    EXPECT_EQ(account->issue(), LoginIssue::of(Kind::badEmail));
    EXPECT_EQ(account->issueText(), QStringLiteral("Entre une adresse email valide."));
    EXPECT_FALSE(account->busy());
    EXPECT_TRUE(server.requests().isEmpty());
}

// The address shapes cover a missing @, two @ signs, an empty local part, a domain without a dot,
// an inner space, and blanks only.
INSTANTIATE_TEST_SUITE_P(Shapes, BadAddress,
    ::testing::Values("ana.example.org", "ana@@example.org", "a@b@example.org", "@example.org", "ana@example",
        "ana b@example.org", "   "));

TEST_F(SignInTest, EmptyPasswordIsRefusedWithoutARequest)
{
    // Only an empty password is refused locally; the next test shows that a single space is sent
    // as it is.
    run(account->login(QStringLiteral("ana@example.org"), QString()));
    EXPECT_EQ(account->issue(), LoginIssue::of(Kind::emptyPassword));
    EXPECT_EQ(account->issueText(), QStringLiteral("Entre ton mot de passe."));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SignInTest, AddressIsTrimmedAndLowered_PasswordSentAsTyped)
{
    server.queueAnswer(tokenPath, tokens(QStringLiteral("A1"), QStringLiteral("R1")));
    // The address is trimmed and lowercased before sending, but the password is never trimmed.
    run(account->login(QStringLiteral("  Ana@Example.ORG\n"), QStringLiteral(" ")));

    const auto sent = server.requests(tokenPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json().value(QStringLiteral("email")).toString(), QStringLiteral("ana@example.org"));
    EXPECT_EQ(sent[0].json().value(QStringLiteral("password")).toString(), QStringLiteral(" "));
    EXPECT_EQ(account->state(), AccountState::connected(QStringLiteral("ana@example.org"), std::nullopt));
}

// --- success ---

TEST_F(SignInTest, SuccessConnectsAndSavesTheSession)
{
    account->start();
    QList<AccountState> seen;
    // watchState() reports the current state first, which is why signedOut heads the expected list
    // before checking and connected.
    account->watchState(account.get(), [&seen](const AccountState &state) { seen.append(state); });
    server.queueAnswer(tokenPath,
        tokens(QStringLiteral("A1"), QStringLiteral("R1"), 3600,
            QJsonObject{{QStringLiteral("id"), QStringLiteral("u-7")},
                {QStringLiteral("email"), QStringLiteral("ana@example.org")},
                {QStringLiteral("user_metadata"),
                    QJsonObject{{QStringLiteral("prenom"), QStringLiteral("  Ana \n")}}}}));
    run(account->login(QStringLiteral("ana@example.org"), QStringLiteral("pw")));

    const AccountState connected
        = AccountState::connected(QStringLiteral("ana@example.org"), QStringLiteral("Ana"));
    EXPECT_EQ(seen, (QList<AccountState>{AccountState::signedOut(), AccountState::checking(), connected}));
    EXPECT_EQ(account->firstName(), QStringLiteral("Ana"));
    EXPECT_FALSE(account->issue().has_value());
    EXPECT_FALSE(account->busy());

    const auto saved = store.load();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->accessToken, QStringLiteral("A1"));
    EXPECT_EQ(saved->userID, QStringLiteral("u-7"));
    // The expiry is the fixture clock's time plus the answer's 3600-second lifetime.
    EXPECT_EQ(saved->expiresAt, clock.now().addSecs(3600));
}

TEST_F(SignInTest, BusyWhileTheRequestWaits)
{
    // Holding the server keeps the request pending, so busy() can be seen true between
    // waitForRequests and release.
    server.hold();
    server.queueAnswer(tokenPath, tokens(QStringLiteral("A1"), QStringLiteral("R1")));
    QSignalSpy busy(account.get(), &Account::busyChanged);
    QSignalSpy finished(account.get(), &Account::signInFinished);
    account->signIn(QStringLiteral("ana@example.org"), QStringLiteral("pw"));
    ASSERT_TRUE(server.waitForRequests(tokenPath, 1));
    EXPECT_TRUE(account->busy());
    server.release();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(account->busy());
    EXPECT_TRUE(account->signedIn());
    // busyChanged fires exactly twice: once when the request starts and once when it ends.
    EXPECT_EQ(busy.size(), 2);
}

// --- unconfirmed account and its code ---

struct CodeRequest {
    const char *name;
    fakes::ScriptedAnswer resend;
    LoginIssue issue;
    QString text;
    bool codeEmailKept;
    // Short only where the case is the time limit itself, so a busy machine does not fail
    // the others.
    std::chrono::milliseconds idleLimit = std::chrono::seconds(3);
};

class UnconfirmedSignIn : public AccountFixture, public ::testing::WithParamInterface<CodeRequest> { };

TEST_P(UnconfirmedSignIn, SendsACode)
{
    const CodeRequest &c = GetParam();
    // The idle limit comes from the case, so a delayed answer can be turned into a timeout.
    Backend::setLimits({c.idleLimit, std::chrono::seconds(5)});
    // This refusal makes login() ask for a new signup code for the lowercased address instead of
    // ending with an error.
    server.queueAnswer(tokenPath, error(400, QStringLiteral("email_not_confirmed")));
    server.queueAnswer(resendPath, c.resend);
    run(account->login(QStringLiteral("Ana@example.org"), QStringLiteral("pw")));

    const auto resent = server.requests(resendPath);
    ASSERT_EQ(resent.size(), 1);
    EXPECT_EQ(resent[0].json(),
        (QJsonObject{{QStringLiteral("type"), QStringLiteral("signup")},
            {QStringLiteral("email"), QStringLiteral("ana@example.org")}}));
    EXPECT_EQ(account->issue(), c.issue);
    EXPECT_EQ(account->issueText(), c.text);
    EXPECT_EQ(account->codeEmail(),
        c.codeEmailKept ? std::optional<QString>(QStringLiteral("ana@example.org")) : std::nullopt);
    EXPECT_FALSE(account->busy());
    // issueIsGoodNews is true only for codeSent, the one issue that reports success.
    EXPECT_EQ(account->issueIsGoodNews(), c.issue.kind == Kind::codeSent);
}

// Each row scripts the resend answer. Only the 1500 ms delay against a 300 ms idle limit counts as
// offline and drops codeEmail. A refused resend keeps the address so the user can retry, and 500
// gives other(500).
INSTANTIATE_TEST_SUITE_P(Branches, UnconfirmedSignIn,
    ::testing::Values(CodeRequest{"Sent", fakes::ScriptedAnswer::json(200, QJsonObject{}),
                          LoginIssue::of(Kind::codeSent), codeSentText, true},
        CodeRequest{"TooMany", fakes::ScriptedAnswer::json(429, QJsonObject{}), LoginIssue::of(Kind::tooMany),
            tooManyText, true},
        CodeRequest{"OverLimit",
            fakes::ScriptedAnswer::json(400,
                QJsonObject{{QStringLiteral("error_code"), QStringLiteral("over_email_send_rate_limit")}}),
            LoginIssue::of(Kind::tooMany), tooManyText, true},
        CodeRequest{"Refused", fakes::ScriptedAnswer::json(500, QJsonObject{}), LoginIssue::other(500),
            otherText(500), true},
        CodeRequest{"NoConnection",
            fakes::ScriptedAnswer::json(200, QJsonObject{}, std::chrono::milliseconds(1500)),
            LoginIssue::of(Kind::offline), offlineText, false, std::chrono::milliseconds(300)}),
    [](const auto &info) { return std::string(info.param.name); });

class ConfirmTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        account->start();
        // Sets the pending address directly, so each confirm test starts as if an unconfirmed
        // sign-in had just sent a code.
        account->setCodeEmail(QStringLiteral("ana@example.org"));
    }
};

struct TypedCode {
    const char *name;
    QString typed;
};

class AcceptedCode : public ConfirmTest, public ::testing::WithParamInterface<TypedCode> { };

TEST_P(AcceptedCode, IsSentAsSixAsciiDigitsAndConnects)
{
    server.queueAnswer(verifyPath, tokens(QStringLiteral("A1"), QStringLiteral("R1")));
    // Every typed form must reach the server as the six ASCII digits "123456", and success must
    // clear codeEmail.
    run(account->confirm(GetParam().typed));

    const auto sent = server.requests(verifyPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json(),
        (QJsonObject{{QStringLiteral("type"), QStringLiteral("signup")},
            {QStringLiteral("email"), QStringLiteral("ana@example.org")},
            {QStringLiteral("token"), QStringLiteral("123456")}}));
    EXPECT_EQ(account->state(), AccountState::connected(QStringLiteral("ana@example.org"), std::nullopt));
    EXPECT_FALSE(account->codeEmail().has_value());
    EXPECT_FALSE(account->busy());
}

// The forms show the rules: inner blanks and a hyphen are dropped, and full-width, Arabic-Indic
// and Devanagari digits are mapped to ASCII.
INSTANTIATE_TEST_SUITE_P(Forms, AcceptedCode,
    ::testing::Values(TypedCode{"Plain", QStringLiteral("123456")},
        TypedCode{"BlankInside", QStringLiteral("123 456")}, TypedCode{"Hyphen", QStringLiteral("123-456")},
        TypedCode{"FullWidth", QStringLiteral("１２３４５６")},
        TypedCode{"ArabicIndic", QStringLiteral("١٢٣٤٥٦")}, TypedCode{"Devanagari", QStringLiteral("१२३४५६")},
        // Mathematical bold digits lie outside the 16-bit range.
        TypedCode{
            "Astral", QString::fromUcs4(U"\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2\U0001D7D3\U0001D7D4")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConfirmTest, OtherNumericSignsDoNotCountAsDigits)
{
    // Superscripts and fractions are "numbers" but not decimal digits.
    run(account->confirm(QStringLiteral("1234²½")));
    // Only four decimal digits remain, which is short of six, so the code is refused locally with
    // no request.
    EXPECT_EQ(account->issue(), LoginIssue::of(Kind::badCode));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ConfirmTest, FiveDigitsAreRefusedWithoutARequest)
{
    run(account->confirm(QStringLiteral("12345")));
    EXPECT_EQ(account->issue(), LoginIssue::of(Kind::badCode));
    EXPECT_EQ(account->issueText(), badCodeText);
    EXPECT_FALSE(account->busy());
    EXPECT_TRUE(server.requests().isEmpty());
}

struct CodeRefusal {
    const char *name;
    int status;
    const char *code;
    Kind issue;
    QString text;
};

class ConfirmRefusal : public ConfirmTest, public ::testing::WithParamInterface<CodeRefusal> { };

TEST_P(ConfirmRefusal, MapsToItsMessage)
{
    const CodeRefusal &c = GetParam();
    server.queueAnswer(verifyPath, error(c.status, QString::fromUtf8(c.code)));
    run(account->confirm(QStringLiteral("123456")));
    EXPECT_EQ(account->issue()->kind, c.issue);
    EXPECT_EQ(account->issueText(), c.text);
    // A refused code keeps the pending address, so the user can type it again or ask for a new
    // one.
    EXPECT_EQ(account->codeEmail(), QStringLiteral("ana@example.org"));
    EXPECT_FALSE(account->signedIn());
    EXPECT_FALSE(account->busy());
}

// The rows show that 400 with otp_expired, 401 and 403 all mean a bad code; 429 or a rate-limit
// code mean tooMany; and 502 falls through to other(502).
INSTANTIATE_TEST_SUITE_P(Branches, ConfirmRefusal,
    ::testing::Values(CodeRefusal{"Expired400", 400, "otp_expired", Kind::badCode, badCodeText},
        CodeRefusal{"Refused401", 401, "", Kind::badCode, badCodeText},
        CodeRefusal{"Forbidden403", 403, "", Kind::badCode, badCodeText},
        CodeRefusal{"TooMany", 429, "", Kind::tooMany, tooManyText},
        CodeRefusal{"OverLimit", 400, "over_request_rate_limit", Kind::tooMany, tooManyText},
        CodeRefusal{"ServerError", 502, "", Kind::other, otherText(502)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SignInTest, ResendAndConfirmDoNothingWithoutAPendingAddress)
{
    // With no pending address, both calls must return silently: no request is sent and no issue is
    // set.
    run(account->resendCode());
    run(account->confirm(QStringLiteral("123456")));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(account->issue().has_value());
}

TEST_F(ConfirmTest, ResendAsksForANewCode)
{
    server.queueAnswer(resendPath, fakes::ScriptedAnswer::json(200, QJsonObject{}));
    run(account->resendCode());
    EXPECT_EQ(server.count(resendPath), 1);
    EXPECT_EQ(account->issue(), LoginIssue::of(Kind::codeSent));
    EXPECT_FALSE(account->busy());
}

// --- start and sign-out ---

TEST_F(SignInTest, StartWithoutStoredSessionIsSignedOut_SecondStartDoesNothing)
{
    account->start();
    EXPECT_EQ(account->state(), AccountState::signedOut());
    // A session stored after the first start() is not picked up, because start() acts only once.
    storedSession(3600);
    account->start();
    EXPECT_EQ(account->state(), AccountState::signedOut());
}

TEST_F(SignInTest, StartWithFreshStoredSessionConnectsWithoutRequest)
{
    // The stored session has an hour left, so start() trusts it and connects without contacting
    // the server.
    storedSession(3600);
    account->start();
    EXPECT_EQ(
        account->state(), AccountState::connected(QStringLiteral("ana@example.org"), QStringLiteral("Ana")));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SignInTest, SignOutForgetsEverything)
{
    signIn();
    account->setCodeEmail(QStringLiteral("x@example.org"));
    account->setIssue(LoginIssue::of(Kind::codeSent));
    // Besides the state and its notice, this must clear the pending code address, the issue, the
    // in-memory session, the file and every keyring item.
    account->signOut(AccountNotice::sessionExpired, false);

    EXPECT_EQ(account->state(), AccountState::signedOut(AccountNotice::sessionExpired));
    EXPECT_EQ(account->noticeText(), QStringLiteral("Ta session a expiré. Reconnecte-toi."));
    EXPECT_FALSE(account->codeEmail().has_value());
    EXPECT_FALSE(account->issue().has_value());
    EXPECT_FALSE(account->session().has_value());
    EXPECT_FALSE(QFile::exists(SessionStore::file()));
    EXPECT_TRUE(secrets.items.isEmpty());
    EXPECT_FALSE(store.load().has_value());
}

TEST_F(SignInTest, WatchStateDeliversTheCurrentStateFirst)
{
    signIn();
    QList<AccountState> seen;
    QObject receiver;
    // The receiver is a separate QObject, and the callback gets the connected state at once,
    // before the sign-out that follows.
    account->watchState(&receiver, [&seen](const AccountState &state) { seen.append(state); });
    account->signOutNow();
    EXPECT_EQ(seen,
        (QList<AccountState>{AccountState::connected(QStringLiteral("ana@example.org"), std::nullopt),
            AccountState::signedOut()}));
}

// --- small rules ---

TEST(AccountRules, IsOlderComparesDottedNumbers)
{
    struct Case {
        const char *version, *than;
        bool older;
    };
    // Parts compare as numbers, so 9 < 10 and 2 < 10. A missing part counts as zero, so 1.2 <
    // 1.2.1 while 1.2.0 equals 1.2. An empty part and the non-numeric "x" sort below the other
    // side's part here.
    const Case cases[] = {{"0.9.0", "0.10.0", true}, {"0.9.0", "0.9.0", false}, {"0.10.0", "0.9.0", false},
        {"1.2", "1.2.1", true}, {"1.2.0", "1.2", false}, {"1..2", "1.3", true}, {"1.x", "1.1", true},
        {"2", "10", true}};
    for (const Case &c : cases)
        EXPECT_EQ(Account::isOlder(QString::fromUtf8(c.version), QString::fromUtf8(c.than)), c.older)
            << c.version << " vs " << c.than;
}

TEST(AccountRules, CodeFieldKeepsSixAsciiDigits)
{
    // Non-digits are dropped, input stops at six digits, and a full-width digit with a blank
    // becomes plain ASCII.
    EXPECT_EQ(Account::codeFieldText(QStringLiteral("1a2b3")), QStringLiteral("123"));
    EXPECT_EQ(Account::codeFieldText(QStringLiteral("1234567")), QStringLiteral("123456"));
    EXPECT_EQ(Account::codeFieldText(QStringLiteral("１２３ ４５６")), QStringLiteral("123456"));
}

} // namespace
