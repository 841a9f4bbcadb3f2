/*
 * Tests the account QML views: the sign-in gate with its code entry and waiting screens, the
 * primary button, the account settings pane and the accessibility trust page. Each test loads a
 * view through a shared loader, with the account from GateFixture, then checks which texts show,
 * where named items sit and which signals fire, and most tests also check that no QML warnings
 * were recorded. Gate tests usually choose the screen through the preview map, whose state, code
 * and issue keys select it. A backend-local folder in the support directory switches the form to
 * this computer's own backend, and a compte.json file in that folder marks the local account as
 * made.
 */
#include "account/views/account_pane.h"

#include "gate_fixture.h"

#include "look/palette.h"
#include "look/theme.h"
#include "platform/accessibility_bus.h"
#include "platform/folders.h"

#include "fakes/fake_accessibility_bus.h"
#include "support/markup_check.h"
#include "support/printers.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>

#include <ostream>
#include <string>

namespace {

using test_support::named;
using test_support::showsText;

// Adds to GateFixture a loader for the Parlio.Account module and a helper that packs the fixture's
// account and a preview map into the properties AccountGateView takes.
class AccountViews : public GateFixture {
protected:
    QVariantMap gate(const QVariantMap &preview) const
    {
        return {{QStringLiteral("account"), QVariant::fromValue(account.get())},
            {QStringLiteral("preview"), preview}};
    }

    // Each call builds a new view, so a test can load several views in turn, as the code-entry
    // part below does.
    QQuickItem *load(const QString &type, const QVariantMap &properties, QSize size = {1060, 760})
    {
        return views.load(type, properties, size);
    }

    // The module name given here is the one the loaded types are imported from.
    test_support::ViewLoader views{{QStringLiteral("Parlio.Account")}};
};

// The preview state that shows the sign-in form, as opposed to sessionExpired or checking.
const QString signedOut = QStringLiteral("signedOut");

TEST_F(AccountViews, TheSignInFormShowsItsTextsAndLinks)
{
    // The state is signedOut rather than sessionExpired, so the hosted backend's texts show and
    // the expiry note must not.
    QQuickItem *view = load(QStringLiteral("AccountGateView"), gate({{QStringLiteral("state"), signedOut}}));
    ASSERT_TRUE(view);
    for (const char *text : {"Connecte-toi à ton compte Nimbo pour dicter avec Parlio.", "Email",
             "Mot de passe", "Me connecter", "Créer un compte", "Mot de passe oublié ?",
             "Parlio est gratuit pour l'instant. Ton compte est le même que pour Lustrin."})
        EXPECT_TRUE(showsText(view, QString::fromUtf8(text))) << text;
    EXPECT_FALSE(showsText(view, QStringLiteral("Ta session a expiré. Reconnecte-toi.")));
    // Any binding or type error met while building the view fails the test, with the collected
    // warnings as the message.
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

// Return in the e-mail field sends the form, as it does in the password field.
TEST_F(AccountViews, ReturnInTheEmailFieldSignsIn)
{
    // A refusal is enough here: the test only checks that a token request went out, not that
    // signing in succeeds.
    server.setAnswer(tokenPath, refusal(400, QStringLiteral("invalid_credentials")));
    // No preview map is given, so the gate shows what the fixture's account gives, which here is
    // the form.
    QQuickItem *view = load(
        QStringLiteral("AccountGateView"), {{QStringLiteral("account"), QVariant::fromValue(account.get())}});
    ASSERT_TRUE(view);
    // The window must be active for clicks to move focus and for keys to reach the fields.
    ASSERT_TRUE(views.activate());
    // The password is filled first, so Return is pressed while focus is in the e-mail field.
    views.click(named(view, QStringLiteral("passwordField")));
    views.type(QStringLiteral("secret"));
    views.click(named(view, QStringLiteral("emailField")));
    views.type(QStringLiteral("ana@example.org"));
    views.keyClick(Qt::Key_Return);
    // Waits for exactly one request on the token path, which only Return in the e-mail field could
    // have sent.
    EXPECT_TRUE(server.waitForRequests(tokenPath, 1));
}

// A problem under the fields, or what a link says applies, grows the screen downwards: the
// fields stay where the user aims, so a click meant for one never lands on the other.
TEST_F(AccountViews, TheFieldsStayPutWhenAProblemOrALinksNoteAppears)
{
    // With this computer's own backend, a link shows its note in the form.
    ASSERT_TRUE(QDir().mkpath(platform::folders::supportDir() + QStringLiteral("/backend-local")));
    QQuickItem *view = load(QStringLiteral("AccountGateView"), gate({{QStringLiteral("state"), signedOut}}));
    ASSERT_TRUE(view);
    // Gives the scene y of a named item's top, or -1 when the item is missing, so a missing item
    // fails the comparisons instead of crashing.
    const auto top = [view](const char *name) {
        QQuickItem *item = named(view, QString::fromLatin1(name));
        return item ? item->mapToScene(QPointF(0, 0)).y() : -1.0;
    };
    const qreal email = top("emailField");
    const qreal password = top("passwordField");
    const qreal button = top("signInButton");
    // Also catches the -1 returned for a missing e-mail field.
    ASSERT_GT(email, 0);

    // The preview is changed on the view already shown, rather than by loading a new one, so the
    // problem appears while the screen is up.
    view->setProperty("preview",
        QVariantMap{{QStringLiteral("state"), signedOut},
            {QStringLiteral("issue"), QStringLiteral("badCredentials")}});
    // Lets layout and bindings catch up before any position is read.
    views.settle();
    ASSERT_TRUE(test_support::shownNamed(view, QStringLiteral("issueNote"))) << "the problem's note shows";
    EXPECT_EQ(top("emailField"), email);
    EXPECT_EQ(top("passwordField"), password);
    // Both fields must keep their exact y, while the button must sit lower than before.
    EXPECT_GT(top("signInButton"), button) << "the note stands between the fields and the button";

    // The link's note comes on top of the problem note already shown, and the fields still must
    // not move.
    views.click(named(view, QStringLiteral("signUpLink")));
    views.settle();
    ASSERT_TRUE(test_support::shownNamed(view, QStringLiteral("linkNote")));
    EXPECT_EQ(top("emailField"), email);
    EXPECT_EQ(top("passwordField"), password);

    // The code entry keeps its field where it is too.
    QQuickItem *code = load(QStringLiteral("AccountGateView"),
        gate({{QStringLiteral("state"), signedOut},
            {QStringLiteral("code"), QStringLiteral("ana@example.org")}}));
    ASSERT_TRUE(code);
    // The code key holds an address, so this view shows the code field instead of the form.
    const qreal field = named(code, QStringLiteral("codeField"))->mapToScene(QPointF(0, 0)).y();
    code->setProperty("preview",
        QVariantMap{{QStringLiteral("state"), signedOut},
            {QStringLiteral("code"), QStringLiteral("ana@example.org")},
            {QStringLiteral("issue"), QStringLiteral("badCode")}});
    views.settle();
    // Setting issue to badCode must leave the code field's y exactly where it was.
    EXPECT_EQ(named(code, QStringLiteral("codeField"))->mapToScene(QPointF(0, 0)).y(), field);
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

// The sign-in form keeps a line's room for a problem under its fields, and the code entry under
// its field: a one-line problem appears in it, and the button stays where the user aims, both
// when the problem comes while the screen is shown and on a screen drawn with it. With this
// computer's own backend the form says more around the fields and has its own problems' texts.
struct StillButtonCase {
    // The test name suffix, which is also what PrintTo shows.
    const char *name;
    // When set, the backend-local folder is created before loading.
    bool localBackend;
    // When set, an empty compte.json is also created in that folder, the local account already
    // made.
    bool localAccountMade;
    const char *code; // the pending e-mail of the code entry, empty for the sign-in form
    // The value of the preview's issue key; its note must fit on one line.
    const char *issue;
    // The object name of the button whose scene rectangle must not move.
    const char *button;
};

// Lets gtest print a row by its name instead of dumping its bytes.
void PrintTo(const StillButtonCase &row, std::ostream *os)
{
    *os << row.name;
}

// Runs the test once for each row of the instantiation below.
class StillButton : public AccountViews, public ::testing::WithParamInterface<StillButtonCase> { };

TEST_P(StillButton, AOneLineProblemLeavesTheButtonWhereItIs)
{
    const StillButtonCase &row = GetParam();
    const QString local = platform::folders::supportDir() + QStringLiteral("/backend-local");
    if (row.localBackend) {
        ASSERT_TRUE(QDir().mkpath(local));
    }
    // Opening the file for writing creates it empty, and the QFile closes it when this block ends.
    if (row.localAccountMade) {
        QFile made(local + QStringLiteral("/compte.json"));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    QVariantMap preview{{QStringLiteral("state"), signedOut}};
    // An empty code string stands for the sign-in form, so the code key is left out entirely.
    if (*row.code)
        preview.insert(QStringLiteral("code"), QString::fromLatin1(row.code));
    // A copy of the base preview with the issue added, so the two loads differ only by it.
    QVariantMap withIssue = preview;
    withIssue.insert(QStringLiteral("issue"), QString::fromLatin1(row.issue));
    const QString buttonName = QString::fromLatin1(row.button);
    // Returns the button's scene rectangle when it is shown, otherwise an empty QRectF, which the
    // isEmpty assert turns into a failure on the resting view.
    const auto buttonArea = [&buttonName](QQuickItem *view) {
        QQuickItem *button = test_support::shownNamed(view, buttonName);
        return button ? button->mapRectToScene(QRectF(0, 0, button->width(), button->height())) : QRectF();
    };
    // Returns the line count of the note's single shown text. A hidden note, or one that holds
    // other than exactly one text, gives 0, which then fails the check for 1.
    const auto noteLines = [](QQuickItem *view) {
        QQuickItem *note = test_support::shownNamed(view, QStringLiteral("issueNote"));
        const QList<QQuickItem *> texts = test_support::shownTextItems(note);
        return texts.size() == 1 ? texts.first()->property("lineCount").toInt() : 0;
    };

    // The frame the sign-in screens are drawn in.
    QQuickItem *view = load(QStringLiteral("AccountGateView"), gate(preview));
    ASSERT_TRUE(view);
    // The note must be absent before the issue is set, or the resting position would already
    // include it.
    ASSERT_EQ(test_support::shownNamed(view, QStringLiteral("issueNote")), nullptr);
    const QRectF resting = buttonArea(view);
    ASSERT_FALSE(resting.isEmpty());

    // First path: the problem arrives on a view that is already shown.
    view->setProperty("preview", withIssue);
    ASSERT_TRUE(views.settle());
    ASSERT_EQ(noteLines(view), 1) << "the problem shows, on one line";
    // Whole rectangles are compared, so a change in size fails as well as a shift in position.
    EXPECT_EQ(buttonArea(view), resting) << "the problem came while the screen was shown";

    // Second path: a new view built with the issue from the start must put the button where the
    // first view had it without one.
    view = load(QStringLiteral("AccountGateView"), gate(withIssue));
    ASSERT_TRUE(view);
    ASSERT_EQ(noteLines(view), 1);
    EXPECT_EQ(buttonArea(view), resting) << "the screen drawn with the problem";
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Gate, StillButton, ::testing::Values(
    StillButtonCase{"BadEmail",                false, false, "", "badEmail",       "signInButton"},
    StillButtonCase{"BadCredentials",          false, false, "", "badCredentials", "signInButton"},
    StillButtonCase{"LocalFirstBadEmail",      true,  false, "", "badEmail",       "signInButton"},
    StillButtonCase{"LocalMadeEmptyPassword",  true,  true,  "", "emptyPassword",  "signInButton"},
    StillButtonCase{"CodeSentAgain",           false, false, "ana@example.org", "codeSent", "confirmButton"}),
    [](const ::testing::TestParamInfo<StillButtonCase> &info) { return std::string(info.param.name); });
// clang-format on

// With this computer's own backend the first screen says what signing in does here: before
// the account exists, that any address and password make it; once it exists, which one to use.
TEST_F(AccountViews, WithTheLocalBackendTheFirstScreenSaysWhatSigningInDoes)
{
    const QString folder = platform::folders::supportDir() + QStringLiteral("/backend-local");
    // Only the folder is created, without compte.json: the case where the first login will make
    // the account.
    ASSERT_TRUE(QDir().mkpath(folder));
    QQuickItem *view = load(QStringLiteral("AccountGateView"), gate({{QStringLiteral("state"), signedOut}}));
    ASSERT_TRUE(view);
    EXPECT_TRUE(showsText(view,
        QStringLiteral("Sur cet ordinateur, la première connexion crée le compte : entre l'adresse et le mot "
                       "de passe de ton choix.")));
    EXPECT_TRUE(
        showsText(view, QStringLiteral("Ce compte reste sur cet ordinateur : rien ne part en ligne.")));
    // The hosted backend's texts must be gone, not just joined by the local ones.
    for (const char *hosted : {"Connecte-toi à ton compte Nimbo pour dicter avec Parlio.",
             "Parlio est gratuit pour l'instant. Ton compte est le même que pour Lustrin."})
        EXPECT_FALSE(showsText(view, QString::fromUtf8(hosted))) << hosted;

    // Once compte.json exists, even empty, a new view is loaded to show the case where the account
    // is already made.
    QFile made(folder + QStringLiteral("/compte.json"));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    view = load(QStringLiteral("AccountGateView"), gate({{QStringLiteral("state"), signedOut}}));
    ASSERT_TRUE(view);
    EXPECT_TRUE(
        showsText(view, QStringLiteral("Connecte-toi au compte de cet ordinateur pour dicter avec Parlio.")));
    // With the account made, the sign-up link's note says the computer already has one.
    views.click(named(view, QStringLiteral("signUpLink")));
    views.settle();
    QQuickItem *note = test_support::shownNamed(view, QStringLiteral("linkNote"));
    ASSERT_TRUE(note);
    // startsWith checks only the opening sentence of the note.
    EXPECT_TRUE(note->property("text").toString().startsWith(
        QStringLiteral("Cet ordinateur a déjà son compte, celui de la première connexion.")));
}

TEST_F(AccountViews, AnExpiredSessionShowsItsNote)
{
    // The sessionExpired state shows the note that the signedOut test requires to be absent.
    QQuickItem *view = load(QStringLiteral("AccountGateView"),
        gate({{QStringLiteral("state"), QStringLiteral("sessionExpired")}}));
    EXPECT_TRUE(showsText(view, QStringLiteral("Ta session a expiré. Reconnecte-toi.")));
}

TEST_F(AccountViews, TheCodeEntryNamesThePendingEmail)
{
    // A code key that holds an address selects the code entry, which names that address in its
    // text.
    QQuickItem *view = load(QStringLiteral("AccountGateView"),
        gate({{QStringLiteral("state"), signedOut},
            {QStringLiteral("code"), QStringLiteral("ana@example.org")}}));
    EXPECT_TRUE(showsText(view, QStringLiteral("Vérifie ton email")));
    EXPECT_TRUE(showsText(view,
        QStringLiteral("Ton compte n'est pas encore confirmé. On t'a envoyé un code à 6 chiffres à "
                       "ana@example.org. Tape-le ici.")));
    for (const char *text : {"Code", "Valider le code", "Renvoyer le code", "Retour"})
        EXPECT_TRUE(showsText(view, QString::fromUtf8(text))) << text;
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

TEST_F(AccountViews, TheWaitingScreenHasNoForm)
{
    // The checking state shows only the waiting text, with no sign-in button.
    QQuickItem *view = load(
        QStringLiteral("AccountGateView"), gate({{QStringLiteral("state"), QStringLiteral("checking")}}));
    EXPECT_TRUE(showsText(view, QStringLiteral("Vérification de ta session…")));
    EXPECT_FALSE(showsText(view, QStringLiteral("Me connecter")));
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

TEST_F(AccountViews, ADisabledPrimaryButtonIsNeutralAndInert)
{
    // The button is loaded on its own, 200 by 40, already primary and disabled.
    QQuickItem *button = load(QStringLiteral("NimboButton"),
        {{QStringLiteral("title"), QStringLiteral("Me connecter")}, {QStringLiteral("primary"), true},
            {QStringLiteral("disabled"), true}},
        {200, 40});
    ASSERT_TRUE(button);
    // Shrunk to 38 high, so the point (100, 19) used below is its middle.
    button->setSize({200, 38});
    // The SIGNAL macro names the signal by string, which works for a signal declared in QML.
    QSignalSpy action(button, SIGNAL(action()));
    views.clickAt(QPointF(100, 19));
    EXPECT_EQ(action.count(), 0);
    // Expected colours are resolved for the app's current theme, so the test holds in dark and
    // light alike.
    const bool dark = look::Theme::appDark();
    // The first child item is taken as the background whose colour is checked.
    const auto *background = button->childItems().first();
    // While disabled, the background uses a 0.08 tint and the content a 0.45 tint instead of the
    // accent, and the click above emitted nothing.
    EXPECT_EQ(background->property("color").value<QColor>(), look::UI::tint(0.08).resolve(dark));
    EXPECT_EQ(button->property("contentColor").value<QColor>(), look::UI::tint(0.45).resolve(dark));

    // Enabling the button switches its background to the accent, and the same click now emits
    // action once.
    button->setProperty("disabled", false);
    EXPECT_EQ(background->property("color").value<QColor>(), look::UI::accent().resolve(dark));
    views.clickAt(QPointF(100, 19));
    EXPECT_EQ(action.count(), 1);
}

TEST_F(AccountViews, TheAccountPaneInvitesASignedOutUser)
{
    QQuickItem *pane = load(QStringLiteral("AccountSettingsPane"),
        {{QStringLiteral("account"), QVariant::fromValue(account.get())}}, {600, 200});
    ASSERT_TRUE(pane);
    for (const char *text : {"Pas connecté", "Connecte-toi pour dicter avec Parlio", "Ouvrir Parlio"})
        EXPECT_TRUE(showsText(pane, QString::fromUtf8(text))) << text;
    // The COMPTE heading, which the demo identity shows, must not appear for a signed-out user.
    EXPECT_FALSE(showsText(pane, QStringLiteral("COMPTE")));
    // "Ouvrir Parlio" asks whoever shows the pane for the main window.
    QSignalSpy requests(pane, SIGNAL(mainWindowRequested()));
    views.click(named(pane, QStringLiteral("openParlioButton")));
    EXPECT_EQ(requests.count(), 1);
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

// The name and address come from the account: a "<b>" in them is two characters, not bold.
TEST_F(AccountViews, TheAccountPaneShowsTheNameAndAddressAsWritten)
{
    // A token answer whose user metadata puts bold tags around the first name.
    const QJsonObject body{{QStringLiteral("access_token"), QStringLiteral("A1")},
        {QStringLiteral("refresh_token"), QStringLiteral("R1")}, {QStringLiteral("expires_in"), 3600},
        {QStringLiteral("user"),
            QJsonObject{{QStringLiteral("email"), QStringLiteral("ana@example.org")},
                {QStringLiteral("user_metadata"),
                    QJsonObject{{QStringLiteral("prenom"), QStringLiteral("<b>Ana</b>")}}}}}};
    server.setAnswer(tokenPath, fakes::ScriptedAnswer::json(200, body));
    // Blocks until the login coroutine ends, so the account is signed in before the pane is built.
    QCoro::waitFor(account->login(QStringLiteral("ana@example.org"), QStringLiteral("secret")));
    ASSERT_TRUE(account->signedIn());
    QQuickItem *pane = load(QStringLiteral("AccountSettingsPane"),
        {{QStringLiteral("account"), QVariant::fromValue(account.get())}}, {600, 200});
    ASSERT_TRUE(pane);
    // The tags must appear as literal characters in the shown text.
    EXPECT_TRUE(showsText(pane, QStringLiteral("<b>Ana</b>")));
    // Also requires that markupReaders report no item under the pane for the "<b>" string.
    EXPECT_EQ(test_support::markupReaders(pane, QStringLiteral("<b>")), QStringList());
}

TEST_F(AccountViews, TheAccountPaneShowsTheDemonstrationIdentity)
{
    // Demo mode shows a fixed identity, Camille and AccountPane::demoEmail(), rather than anything
    // this account holds.
    Account::setDemo(true);
    QQuickItem *pane = load(QStringLiteral("AccountSettingsPane"),
        {{QStringLiteral("account"), QVariant::fromValue(account.get())}}, {600, 200});
    for (const QString &text : {QStringLiteral("COMPTE"), QStringLiteral("Camille"), AccountPane::demoEmail(),
             QStringLiteral("Me déconnecter"), QStringLiteral("Ton compte est commun à la gamme Nimbo.")})
        EXPECT_TRUE(showsText(pane, text)) << text.toStdString();
}

TEST_F(AccountViews, TheTrustPageRepairsAndPutsOff)
{
    // Replaces the bus the per-test setup installed with one built with false. The reference taken
    // before the move lets the test read the fake's fields after install has taken ownership.
    auto bus = std::make_unique<fakes::FakeAccessibilityBus>(false);
    fakes::FakeAccessibilityBus &accessibility = *bus;
    platform::AccessibilityBus::install(std::move(bus));
    // TrustPage is loaded without properties; on failure the warnings are shown.
    QQuickItem *page = load(QStringLiteral("TrustPage"), {}, {900, 720});
    ASSERT_TRUE(page) << views.warningText();
    for (const char *text :
        {"Nimbo ne peut plus écrire", "Le système lui a retiré l'accès. Tu le lui rends en 2 étapes.", "1",
            "Appuie sur le bouton : Parlio allume l'accessibilité", "2",
            "Sinon, allume-la dans les paramètres du système", "Allumer l'accessibilité", "Plus tard"})
        EXPECT_TRUE(showsText(page, QString::fromUtf8(text))) << text;
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();

    // The button's action is invoked directly, so the bus call is checked without a click.
    QMetaObject::invokeMethod(named(page, QStringLiteral("openSettingsButton")), "action");
    // The fake started off, and one request turns it on.
    EXPECT_TRUE(accessibility.enabled);
    EXPECT_EQ(accessibility.enableRequests, 1);

    QSignalSpy later(page, SIGNAL(later()));
    QQuickItem *laterButton = named(page, QStringLiteral("laterButton"));
    ASSERT_TRUE(laterButton);
    // Plus tard must emit later without asking the bus again, so enableRequests stays at 1.
    views.click(laterButton);
    EXPECT_EQ(later.count(), 1);
    EXPECT_EQ(accessibility.enableRequests, 1);
}

// The step numbers stand in one column: "1" is as wide as "2", as with tabular digits.
TEST_F(AccountViews, TheTrustPagesStepNumbersAreOfOneWidth)
{
    QQuickItem *page = load(QStringLiteral("TrustPage"), {}, {900, 720});
    ASSERT_TRUE(page) << views.warningText();
    // There must be exactly two step numbers, for step 1 and step 2.
    const QList<QQuickItem *> numbers = test_support::allNamed(page, QStringLiteral("stepNumber"));
    ASSERT_EQ(numbers.size(), 2);
    // A width of zero would make the equality below hold trivially.
    EXPECT_GT(numbers[0]->width(), 0);
    EXPECT_EQ(numbers[0]->width(), numbers[1]->width());
    // The same scene x for both puts them in one column.
    EXPECT_EQ(numbers[0]->mapToScene(QPointF(0, 0)).x(), numbers[1]->mapToScene(QPointF(0, 0)).x());
}

} // namespace
