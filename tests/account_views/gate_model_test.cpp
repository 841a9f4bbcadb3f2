/*
 * Tests AccountGate, the model behind the sign-in screens. It decides which Screen is shown, the
 * issue text and mascot mood from the account's issue, the filtered code field, and what links do.
 * GateModel attaches the gate to the fixture's signed-out account. GatePreview and GateCodeField
 * run case tables through setPreview() and setCode(). A preview is expected to change only what
 * the gate shows, never the account. The local-account tests switch setLocalAccount() and expect
 * the texts to name local_account_help::folder(), and hosted pages not to open.
 */
#include "account/views/account_gate.h"

#include "gate_fixture.h"

#include "account/backend.h"
#include "account/local_account_help.h"
#include "platform/folders.h"
#include "platform/url_opener.h"

#include "fakes/fake_url_opener.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

namespace {

using Screen = AccountGate::Screen;

class GateModel : public GateFixture {
protected:
    void SetUp() override
    {
        GateFixture::SetUp();
        gate.setAccount(account.get());
    }

    AccountGate gate;
};

// One preview map with every gate reading it should give. `label` names the generated test.
struct PreviewCase {
    const char *label;
    QVariantMap preview;
    Screen screen;
    QString pendingEmail;
    QString issueText;
    bool issueGood;
    QString mood;
    bool sessionExpired;
};

class GatePreview : public GateModel, public ::testing::WithParamInterface<PreviewCase> { };

// Keys of the preview map, and the two mood values the gate reports.
const QString state = QStringLiteral("state");
const QString code = QStringLiteral("code");
const QString issue = QStringLiteral("issue");
const QString content = QStringLiteral("content");
const QString inquiet = QStringLiteral("inquiet");

TEST_P(GatePreview, ShowsThePreviewInPlaceOfTheAccount)
{
    const PreviewCase &c = GetParam();
    gate.setPreview(c.preview);
    EXPECT_EQ(gate.screen(), c.screen);
    EXPECT_EQ(gate.pendingEmail(), c.pendingEmail);
    EXPECT_EQ(gate.issueText(), c.issueText);
    EXPECT_EQ(gate.issueGood(), c.issueGood);
    EXPECT_EQ(gate.mood(), c.mood);
    EXPECT_EQ(gate.sessionExpired(), c.sessionExpired);
    // Only shown: the account itself is untouched.
    EXPECT_EQ(account->status(), Account::Status::SignedOut);
    EXPECT_FALSE(account->issue().has_value());
}

// Traced case: state "checking" with a code email gives Screen::Waiting, yet pendingEmail still
// shows the address. "codeSent" is the one good issue, keeping mood "content". "other" puts its
// status, 500, into the message.
INSTANTIATE_TEST_SUITE_P(Previews, GatePreview,
    ::testing::Values(PreviewCase{"SignInForm", {{state, QStringLiteral("signedOut")}}, Screen::SignIn, {},
                          {}, false, content, false},
        PreviewCase{"BadCredentials",
            {{state, QStringLiteral("signedOut")}, {issue, QStringLiteral("badCredentials")}}, Screen::SignIn,
            {}, QStringLiteral("Email ou mot de passe incorrect."), false, inquiet, false},
        PreviewCase{"CodeSentIsGoodNews",
            {{state, QStringLiteral("signedOut")}, {code, QStringLiteral("ana@example.org")},
                {issue, QStringLiteral("codeSent")}},
            Screen::Code, QStringLiteral("ana@example.org"),
            QStringLiteral("Nouveau code envoyé. Regarde aussi dans tes spams."), true, content, false},
        PreviewCase{"CheckingWinsOverACode",
            {{state, QStringLiteral("checking")}, {code, QStringLiteral("ana@example.org")}}, Screen::Waiting,
            QStringLiteral("ana@example.org"), {}, false, content, false},
        PreviewCase{"SessionExpired", {{state, QStringLiteral("sessionExpired")}}, Screen::SignIn, {}, {},
            false, content, true},
        PreviewCase{"OtherCarriesItsStatus",
            {{state, QStringLiteral("signedOut")}, {issue, QStringLiteral("other")},
                {QStringLiteral("status"), 500}},
            Screen::SignIn, {},
            QStringLiteral("La connexion n'a pas abouti (erreur 500). Réessaie dans un instant."), false,
            inquiet, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(GateModel, WithoutPreviewTheAccountIsShown)
{
    // With no preview, the gate follows the account. Setting a code email moves it to the Code
    // screen and emits displayChanged at least once.
    EXPECT_EQ(gate.screen(), Screen::SignIn);
    QSignalSpy display(&gate, &AccountGate::displayChanged);
    account->setCodeEmail(QStringLiteral("ana@example.org"));
    EXPECT_GE(display.count(), 1);
    EXPECT_EQ(gate.screen(), Screen::Code);
    EXPECT_EQ(gate.pendingEmail(), QStringLiteral("ana@example.org"));
}

TEST_F(GateModel, TheButtonNeedsBothFieldsAsTyped)
{
    // The button only needs both fields non-empty as typed. "   " with a password "x" enables it,
    // and the address is judged later.
    EXPECT_FALSE(gate.signInEnabled());
    gate.setEmail(QStringLiteral("   "));
    EXPECT_FALSE(gate.signInEnabled());
    gate.setPassword(QStringLiteral("x"));
    // Blanks are not empty: the account judges the address.
    EXPECT_TRUE(gate.signInEnabled());
    gate.setPassword({});
    EXPECT_FALSE(gate.signInEnabled());
}

TEST_F(GateModel, SpacesOnlyReachTheAccountWhichRefusesTheAddress)
{
    gate.setEmail(QStringLiteral("   "));
    gate.setPassword(QStringLiteral("secret"));
    // The account refuses the blank address as badEmail without contacting the server, and the
    // typed password is kept.
    gate.signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->issue().has_value(); }));
    EXPECT_EQ(account->issue()->kind, LoginIssue::Kind::badEmail);
    EXPECT_EQ(server.count(tokenPath), 0);
    EXPECT_EQ(gate.password(), QStringLiteral("secret"));
}

TEST_F(GateModel, AnEmptyPasswordSendsNothing)
{
    gate.setEmail(QStringLiteral("ana@example.org"));
    // With the password empty, signIn() does nothing: no busy state, no issue, no request.
    gate.signIn();
    EXPECT_FALSE(account->busy());
    EXPECT_FALSE(account->issue().has_value());
    EXPECT_EQ(server.count(tokenPath), 0);
}

// The note that the address is not valid is about the address typed then: corrected while the
// password field is empty (so the form cannot be sent again), the address loses its old note.
TEST_F(GateModel, ACorrectedAddressDropsItsStaleNoteWithThePasswordEmpty)
{
    gate.setEmail(QStringLiteral("ana"));
    gate.setPassword(QStringLiteral("secret"));
    // "ana" fails the account's address check, so the gate shows its bad-email note.
    gate.signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->issue().has_value(); }));
    const QString badEmail = QStringLiteral("Entre une adresse email valide.");
    ASSERT_EQ(gate.issueText(), badEmail);
    // With the password empty the form cannot be sent again, so only typing can clear the note.
    gate.setPassword({});

    gate.setEmail(QStringLiteral("ana@example"));
    EXPECT_EQ(gate.issueText(), badEmail) << "still no address";
    // A leading blank and capitals still pass, so the stale note and worried mood go away without
    // any request.
    gate.setEmail(QStringLiteral(" Ana@Example.org"));
    EXPECT_TRUE(gate.issueText().isEmpty());
    EXPECT_EQ(gate.mood(), content);
    EXPECT_EQ(server.count(tokenPath), 0);
}

TEST_F(GateModel, AWrongPasswordStaysAndTheMascotWorries)
{
    // A 400 invalid_credentials answer gives the wrong-password text and the worried mood. Both
    // fields stay exactly as typed, trailing blank included.
    server.setAnswer(tokenPath, refusal(400, QStringLiteral("invalid_credentials")));
    gate.setEmail(QStringLiteral("Ana@Example.org "));
    gate.setPassword(QStringLiteral("wrong"));
    gate.signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->issue().has_value() && !account->busy(); }));
    EXPECT_EQ(gate.issueText(), QStringLiteral("Email ou mot de passe incorrect."));
    EXPECT_EQ(gate.mood(), inquiet);
    EXPECT_EQ(gate.password(), QStringLiteral("wrong"));
    EXPECT_EQ(gate.email(), QStringLiteral("Ana@Example.org "));
}

TEST_F(GateModel, ASuccessfulSignInClearsThePassword)
{
    server.setAnswer(tokenPath, tokens());
    gate.setEmail(QStringLiteral("ana@example.org"));
    gate.setPassword(QStringLiteral("secret"));
    gate.signIn();
    // The gate is busy and its button disabled from the moment the request leaves until the
    // answer.
    EXPECT_TRUE(gate.busy());
    EXPECT_FALSE(gate.signInEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->signedIn(); }));
    // The password clears after sign-in, which is waited for separately from signedIn().
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.password().isEmpty(); }));
    EXPECT_EQ(gate.email(), QStringLiteral("ana@example.org"));
}

TEST_F(GateModel, AnUnconfirmedAccountLeadsToTheCodeAndBackKeepsTheEmail)
{
    // email_not_confirmed sends the user to the code screen with a fresh code resent. That is
    // reported as good news, and the password is dropped.
    server.setAnswer(tokenPath, refusal(400, QStringLiteral("email_not_confirmed")));
    server.setAnswer(resendPath, fakes::ScriptedAnswer::json(200, QJsonObject{}));
    gate.setEmail(QStringLiteral("ana@example.org"));
    gate.setPassword(QStringLiteral("secret"));
    gate.signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.screen() == Screen::Code && !gate.busy(); }));
    EXPECT_EQ(gate.pendingEmail(), QStringLiteral("ana@example.org"));
    EXPECT_TRUE(gate.issueGood());
    EXPECT_TRUE(gate.password().isEmpty());

    gate.setCode(QStringLiteral("12"));
    // Going back drops the half-typed code and the account's issue, but keeps the email.
    gate.goBack();
    EXPECT_EQ(gate.screen(), Screen::SignIn);
    EXPECT_TRUE(gate.code().isEmpty());
    EXPECT_FALSE(account->issue().has_value());
    EXPECT_EQ(gate.email(), QStringLiteral("ana@example.org"));
}

// A typed text, the digits the field keeps, and whether confirm is then allowed.
struct CodeCase {
    const char *label;
    QString typed;
    QString kept;
    bool confirmEnabled;
};

class GateCodeField : public GateModel, public ::testing::WithParamInterface<CodeCase> { };

TEST_P(GateCodeField, KeepsSixDigits)
{
    gate.setCode(GetParam().typed);
    EXPECT_EQ(gate.code(), GetParam().kept);
    EXPECT_EQ(gate.confirmEnabled(), GetParam().confirmEnabled);
}

// Non-digits and blanks are dropped, Arabic-Indic digits become 1 to 6, and anything past six
// digits is cut. Confirm needs exactly six.
INSTANTIATE_TEST_SUITE_P(Typed, GateCodeField,
    ::testing::Values(CodeCase{"LetterAmongDigits", QStringLiteral("12a3"), QStringLiteral("123"), false},
        CodeCase{"SevenDigitsPasted", QStringLiteral("1234567"), QStringLiteral("123456"), true},
        CodeCase{"BlankInTheMiddle", QStringLiteral("123 456"), QStringLiteral("123456"), true},
        CodeCase{"ArabicIndicDigits", QStringLiteral("\u0661\u0662\u0663\u0664\u0665\u0666"),
            QStringLiteral("123456"), true},
        CodeCase{"FiveDigits", QStringLiteral("12345"), QStringLiteral("12345"), false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(GateModel, ALetterTypedAfterDigitsIsUndone)
{
    gate.setCode(QStringLiteral("123"));
    // The spy starts after "123" is set, so only the rejected "123x" is counted. One codeChanged
    // makes the field show "123" again.
    QSignalSpy changed(&gate, &AccountGate::codeChanged);
    gate.setCode(QStringLiteral("123x"));
    EXPECT_EQ(gate.code(), QStringLiteral("123"));
    // The field is told to show the kept text again.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(GateModel, ConfirmingSendsTheSixDigitsForThePendingEmail)
{
    account->setCodeEmail(QStringLiteral("ana@example.org"));
    server.setAnswer(verifyPath, tokens());
    // Five digits: confirm() sends nothing to the verify endpoint.
    gate.setCode(QStringLiteral("12345"));
    gate.confirm();
    EXPECT_EQ(server.count(verifyPath), 0);
    gate.setCode(QStringLiteral("123456"));
    gate.confirm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->signedIn(); }));
    ASSERT_EQ(server.count(verifyPath), 1);
    // The verify request carries the six digits in its "token" field.
    EXPECT_EQ(server.requests(verifyPath).first().json().value(QStringLiteral("token")).toString(),
        QStringLiteral("123456"));
}

TEST_F(GateModel, ResendIsRefusedWhileBusy)
{
    account->setCodeEmail(QStringLiteral("ana@example.org"));
    // hold() keeps requests unanswered until release(), so the first resend stays busy and the
    // second resendCode() is ignored.
    server.hold();
    server.setAnswer(resendPath, fakes::ScriptedAnswer::json(200, QJsonObject{}));
    gate.resendCode();
    ASSERT_TRUE(server.waitForRequests(resendPath, 1));
    EXPECT_TRUE(gate.busy());
    gate.resendCode();
    server.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gate.busy(); }));
    EXPECT_EQ(server.count(resendPath), 1);
    EXPECT_TRUE(gate.issueGood());
}

TEST_F(GateModel, LinksOpenTheSitesPagesInTheBrowser)
{
    auto opener = std::make_unique<fakes::FakeUrlOpener>();
    // The reference is taken before ownership moves into UrlOpener::install.
    fakes::FakeUrlOpener &opened = *opener;
    platform::UrlOpener::install(std::move(opener));
    gate.openPage(gate.signupUrl());
    gate.openPage(gate.forgotPasswordUrl());
    ASSERT_EQ(opened.opened.size(), 2);
    // Sign-up opens /inscription/ and forgotten password opens /connexion/#oubli, on the same
    // host.
    EXPECT_EQ(opened.opened.at(0).path(), QStringLiteral("/inscription/"));
    EXPECT_EQ(opened.opened.at(1).path(), QStringLiteral("/connexion/"));
    EXPECT_EQ(opened.opened.at(1).fragment(), QStringLiteral("oubli"));
    EXPECT_EQ(opened.opened.at(0).host(), opened.opened.at(1).host());
}

// With this computer's own backend, the refusal of a second address says what holds and how
// to start over, and the links say what applies instead of hosted pages that cannot help.
TEST_F(GateModel, WithTheLocalBackendTheDeadEndsSayWhatApplies)
{
    auto opener = std::make_unique<fakes::FakeUrlOpener>();
    fakes::FakeUrlOpener &opened = *opener;
    platform::UrlOpener::install(std::move(opener));
    // A hosted backend's 403 signup_disabled falls into the generic message, which carries the
    // status.
    server.setAnswer(tokenPath, refusal(403, QStringLiteral("signup_disabled")));
    gate.setEmail(QStringLiteral("autre@example.org"));
    gate.setPassword(QStringLiteral("secret"));
    gate.signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->issue().has_value() && !account->busy(); }));
    EXPECT_EQ(gate.issueText(),
        QStringLiteral("La connexion n'a pas abouti (erreur 403). Réessaie dans un instant."))
        << "a hosted backend's refusal keeps its message";

    QSignalSpy shown(&gate, &AccountGate::displayChanged);
    // Switching to the local backend rewrites the issue text, emitting displayChanged.
    gate.setLocalAccount(true);
    EXPECT_GE(shown.count(), 1);
    const QString folder = local_account_help::folder();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Parlio/backend-local"))) << folder.toStdString();
    EXPECT_TRUE(gate.issueText().startsWith(
        QStringLiteral("Le Parlio de cet ordinateur appartient à un seul compte")))
        << gate.issueText().toStdString();
    EXPECT_TRUE(gate.issueText().contains(folder)) << gate.issueText().toStdString();
    // The local text gives no advice to retry, since a retry would get the same refusal.
    EXPECT_FALSE(gate.issueText().contains(QStringLiteral("Réessaie")));

    QSignalSpy notes(&gate, &AccountGate::linkNoteChanged);
    // With a local account, each link sets a note (two notes, two signals) and opens nothing.
    gate.follow(AccountGate::Link::SignUp);
    EXPECT_TRUE(gate.linkNote().contains(QStringLiteral("la première connexion crée le compte")));
    gate.follow(AccountGate::Link::ForgotPassword);
    EXPECT_TRUE(gate.linkNote().contains(folder)) << gate.linkNote().toStdString();
    EXPECT_EQ(notes.count(), 2);
    EXPECT_TRUE(opened.opened.isEmpty()) << "no hosted page for a local account";

    gate.setLocalAccount(false);
    // Back on a hosted backend, the same link opens the hosted forgotten-password page.
    gate.follow(AccountGate::Link::ForgotPassword);
    ASSERT_EQ(opened.opened.size(), 1);
    EXPECT_EQ(opened.opened.at(0).fragment(), QStringLiteral("oubli"));
}

// The local backend answers another address as a wrong password: with it, the refusal also
// says that this computer keeps one account and how to start over.
TEST_F(GateModel, WithTheLocalBackendARefusedPasswordAlsoNamesTheOneAccount)
{
    server.setAnswer(tokenPath, refusal(400, QStringLiteral("invalid_credentials")));
    gate.setEmail(QStringLiteral("autre@example.org"));
    gate.setPassword(QStringLiteral("secret"));
    gate.signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->issue().has_value() && !account->busy(); }));
    const QString hosted = gate.issueText();
    EXPECT_FALSE(hosted.contains(QStringLiteral("un seul compte"))) << hosted.toStdString();

    gate.setLocalAccount(true);
    const QString local = gate.issueText();
    // The local text keeps the hosted wrong-password message and adds the one-account note and the
    // folder.
    EXPECT_TRUE(local.startsWith(hosted)) << local.toStdString();
    EXPECT_TRUE(local.contains(QStringLiteral("appartient à un seul compte"))) << local.toStdString();
    EXPECT_TRUE(local.contains(local_account_help::folder())) << local.toStdString();
}

// The local backend is this computer's when its address is this machine and its folder is
// there; a loopback address alone (a test's backend, a tunnel) is not enough.
TEST(LocalAccountHelp, TheLocalBackendIsThisMachinesAddressWithItsFolder)
{
    Backend::configure(BackendConfig{QUrl(QStringLiteral("http://127.0.0.1:54321")), "local"});
    // A loopback address alone gives false while no backend-local folder exists.
    EXPECT_FALSE(local_account_help::inUse());
    // Creating supportDir()/backend-local under that address makes inUse() true.
    ASSERT_TRUE(QDir().mkpath(platform::folders::supportDir() + QStringLiteral("/backend-local")));
    EXPECT_TRUE(local_account_help::inUse());
    // A hosted address gives false even with the folder present.
    Backend::configure(BackendConfig{QUrl(QStringLiteral("https://backend.example.org")), "key"});
    EXPECT_FALSE(local_account_help::inUse());
    Backend::resetForTesting();
}

} // namespace
