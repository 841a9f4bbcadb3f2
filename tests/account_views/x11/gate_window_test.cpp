// The sign-in gate in a real X11 window, driven by key and mouse events like a user.
#include "../gate_fixture.h"

#include "support/views/item_search.h"
#include "support/views/view_loader.h"
#include "support/x11/x11_input.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <utility>

namespace {

// X key codes of the server's US keyboard.
constexpr unsigned xTab = 23, xShift = 50, xReturn = 36, xSpace = 65;

// The key, and whether Shift goes with it, that types `c` on the US keyboard.
std::pair<unsigned, bool> usKey(QChar c)
{
    // The letter rows of the US layout. A letter's code is the row's first code plus its index:
    // 'e' at index 2 of the first row gives 24 + 2 = 26.
    static const QString rows[]
        = {QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"), QStringLiteral("zxcvbnm")};
    static const unsigned rowStarts[] = {24, 38, 52};
    // The rows hold lowercase letters only, so an uppercase letter falls through to the failure at
    // the end.
    for (int row = 0; row < 3; ++row) {
        if (const qsizetype at = rows[row].indexOf(c); at >= 0)
            return {rowStarts[row] + unsigned(at), false};
    }
    // Digits 1 to 9 take consecutive codes from 10, so '6' gives 10 + 5 = 15, and '0' takes 19.
    if (c >= u'1' && c <= u'9')
        return {10 + unsigned(c.unicode() - u'1'), false};
    if (c == u'0')
        return {19, false};
    // '@' is Shift on the same code the loop above gives '2', which is 10 + 1 = 11.
    if (c == u'@')
        return {11, true};
    if (c == u'.')
        return {60, false};
    // Any other character, a space or an uppercase letter for instance, records a failure and
    // returns code 0 without stopping the test.
    ADD_FAILURE() << "no key for " << QString(c).toStdString();
    return {0, false};
}

// Loads the whole HubRoot into a 1000 by 760 window, with the fixture's account and a null
// onboarding object, so the gate is tested inside the full app.
class GateWindow : public GateFixture {
protected:
    void SetUp() override
    {
        GateFixture::SetUp();
        // Setup fails on any Qt platform other than xcb, since the X key codes and XTest input
        // only apply under X11.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QQuickItem *root = views.load(QStringLiteral("HubRoot"),
            {{QStringLiteral("account"), QVariant::fromValue(account.get())},
                {QStringLiteral("onboarding"), QVariant::fromValue<QObject *>(nullptr)}},
            {1000, 760});
        // The loader's warnings are printed when loading fails.
        ASSERT_NE(root, nullptr) << views.warningText();
        // The window must be active before clicks and keys can reach it.
        ASSERT_TRUE(views.activate());
    }

    // Searches again from the loaded root on each call, so items created after a screen change are
    // found.
    QQuickItem *find(const QString &name) const { return test_support::named(views.item(), name); }

    // Clicks the middle of the named item, as a user would.
    void click(const QString &name)
    {
        // qWaitFor polls until the item exists and is shown, setting item as it goes, so a click
        // never lands on a screen still being built. If it times out, the ASSERT returns from
        // click before any click.
        QQuickItem *item = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (item = find(name)) && test_support::isShown(item); }))
            << name.toStdString();
        views.click(item);
    }

    void typeInto(const QString &field, const QString &text)
    {
        // The click gives the field focus, so the typed text goes into it.
        click(field);
        views.type(text);
    }

    test_support::ViewLoader views{{QStringLiteral("Parlio.Account")}};
};

// The keyboard of the X server, as the user's hands play it.
class GateKeyboard : public GateWindow {
protected:
    void SetUp() override
    {
        GateWindow::SetUp();
        // Setup stops when the XTest input is not usable.
        ASSERT_TRUE(keys.ok());
    }

    // Holds Shift around the tap when asked, then calls sync so the events are sent before the
    // test goes on.
    void press(unsigned key, bool shift = false)
    {
        if (shift)
            keys.press(xShift);
        keys.tap(key);
        if (shift)
            keys.release(xShift);
        keys.sync();
    }
    void type(const QString &text)
    {
        for (const QChar c : text) {
            // Each character becomes one key and a Shift flag, and each is pressed in turn.
            const auto [key, shift] = usKey(c);
            press(key, shift);
        }
    }
    QString textOf(const QString &field) const
    {
        QQuickItem *item = find(field);
        // Field items expose their inner text input through an input property, and the text is
        // read from there.
        return item ? item->property("input").value<QQuickItem *>()->property("text").toString() : QString();
    }
    // The item that holds the keyboard now: a field's input, or the named button or link.
    QQuickItem *input(const QString &field) const
    {
        QQuickItem *item = find(field);
        return item ? item->property("input").value<QQuickItem *>() : nullptr;
    }
    // Waits up to 3000 ms for the window's active focus item to become exactly this item. A null
    // item fails at once.
    bool focusReaches(QQuickItem *item)
    {
        return item && QTest::qWaitFor([&] { return views.window().activeFocusItem() == item; }, 3000);
    }
    // Tab (or Shift+Tab) moves the keyboard to `item`.
    bool tabTo(QQuickItem *item, bool backwards = false)
    {
        // With backwards set, Shift is held with Tab.
        press(xTab, backwards);
        return focusReaches(item);
    }

    test_x11::XTestInput keys;
};

TEST_F(GateWindow, TypingAndPressingTheButtonSignsIn)
{
    // tokens() is a successful answer, so signing in completes.
    server.setAnswer(tokenPath, tokens());
    typeInto(QStringLiteral("emailField"), QStringLiteral("ana@example.org"));
    typeInto(QStringLiteral("passwordField"), QStringLiteral("secret"));
    click(QStringLiteral("signInButton"));

    // Expects exactly one token request, whose JSON body carries the typed e-mail and password.
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->signedIn(); }));
    ASSERT_EQ(server.count(tokenPath), 1);
    const QJsonObject sent = server.requests(tokenPath).first().json();
    EXPECT_EQ(sent.value(QStringLiteral("email")).toString(), QStringLiteral("ana@example.org"));
    EXPECT_EQ(sent.value(QStringLiteral("password")).toString(), QStringLiteral("secret"));
    // The gate gives way to the signed-in screens.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return find(QStringLiteral("hubPage")) && !find(QStringLiteral("accountGate")); }));
}

TEST_F(GateWindow, ReturnInThePasswordFieldSignsInToo)
{
    server.setAnswer(tokenPath, tokens());
    typeInto(QStringLiteral("emailField"), QStringLiteral("ana@example.org"));
    typeInto(QStringLiteral("passwordField"), QStringLiteral("secret"));
    // Return is sent while the password field still has the focus typeInto gave it.
    views.keyClick(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return account->signedIn(); }));
}

TEST_F(GateWindow, AnUnconfirmedAccountLeadsToTheCodeScreen)
{
    // An email_not_confirmed refusal leads the gate to request a resend, checked below, and to
    // show the code screen. The verify answer then signs in.
    server.setAnswer(tokenPath, refusal(400, QStringLiteral("email_not_confirmed")));
    server.setAnswer(resendPath, fakes::ScriptedAnswer::json(200, QJsonObject{}));
    server.setAnswer(verifyPath, tokens());
    typeInto(QStringLiteral("emailField"), QStringLiteral("ana@example.org"));
    typeInto(QStringLiteral("passwordField"), QStringLiteral("secret"));
    click(QStringLiteral("signInButton"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return find(QStringLiteral("codeField")) != nullptr; }));
    EXPECT_EQ(account->codeEmail(), QStringLiteral("ana@example.org"));
    EXPECT_EQ(server.count(resendPath), 1);

    // Letters and blanks do not get into the code; the six digits confirm the account.
    typeInto(QStringLiteral("codeField"), QStringLiteral("12a3 456"));
    // The field filters what is typed: "12a3 456" ends up as "123456" in the inner input.
    QQuickItem *input = find(QStringLiteral("codeField"))->property("input").value<QQuickItem *>();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->property("text").toString(), QStringLiteral("123456"));
    click(QStringLiteral("confirmButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->signedIn(); }));
    // The verify request carries the six digits as its token.
    EXPECT_EQ(server.requests(verifyPath).first().json().value(QStringLiteral("token")).toString(),
        QStringLiteral("123456"));
}

TEST_F(GateKeyboard, TabMovesBetweenFieldsAndButtonsBothWays)
{
    // The text is typed as XTest key events, so it goes through the X server's keyboard handling.
    click(QStringLiteral("emailField"));
    type(QStringLiteral("ana@exemple.fr"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return textOf(QStringLiteral("emailField")) == QStringLiteral("ana@exemple.fr");
    })) << textOf(QStringLiteral("emailField")).toStdString();

    // What follows Tab goes into the password, never into the e-mail.
    ASSERT_TRUE(tabTo(input(QStringLiteral("passwordField"))));
    type(QStringLiteral("secret12"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return textOf(QStringLiteral("passwordField")) == QStringLiteral("secret12");
    })) << textOf(QStringLiteral("passwordField")).toStdString();
    // The e-mail must still hold exactly what was typed before the Tab.
    EXPECT_EQ(textOf(QStringLiteral("emailField")), QStringLiteral("ana@exemple.fr"));

    // On through the button and the two links, round to the e-mail, and back the same way.
    const QList<QQuickItem *> order{input(QStringLiteral("emailField")),
        input(QStringLiteral("passwordField")), find(QStringLiteral("signInButton")),
        find(QStringLiteral("signUpLink")), find(QStringLiteral("forgotPasswordLink"))};
    // The focus ring is a child of the button, and it must show only while the button holds focus.
    QQuickItem *ring = test_support::named(find(QStringLiteral("signInButton")), QStringLiteral("focusRing"));
    ASSERT_TRUE(ring);
    // Steps 2 to 5 visit indices 2, 3, 4 and then 5 % 5 = 0, the e-mail, so Tab wraps round. The
    // ring shows only at step 2, the sign-in button.
    for (int step = 2; step <= order.size(); ++step) {
        EXPECT_TRUE(tabTo(order.at(step % order.size()))) << "Tab to stop " << step % order.size();
        // The button shows where the keyboard is.
        EXPECT_EQ(ring->isVisible(), step == 2) << step;
    }
    // Shift+Tab goes back from index 4 down to 1, one stop at a time.
    for (int step = order.size() - 1; step >= 1; --step)
        EXPECT_TRUE(tabTo(order.at(step), true)) << "Shift+Tab to stop " << step;
}

TEST_F(GateKeyboard, TabMovesBetweenFieldsOfTheCodeEntryAndKeysPressTheButtons)
{
    // No verify answer is scripted, since this test never sends the code.
    server.setAnswer(tokenPath, refusal(400, QStringLiteral("email_not_confirmed")));
    server.setAnswer(resendPath, fakes::ScriptedAnswer::json(200, QJsonObject{}));
    click(QStringLiteral("emailField"));
    type(QStringLiteral("ana@example.org"));
    ASSERT_TRUE(tabTo(input(QStringLiteral("passwordField"))));
    type(QStringLiteral("secret"));
    // Space on the focused button signs in, as a click does.
    ASSERT_TRUE(tabTo(find(QStringLiteral("signInButton"))));
    // Space on the focused sign-in button acts like a click.
    press(xSpace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(QStringLiteral("codeField")) != nullptr; }));
    ASSERT_EQ(server.count(tokenPath), 1);

    // Tab moves focus into the code field.
    ASSERT_TRUE(tabTo(input(QStringLiteral("codeField"))));
    type(QStringLiteral("123456"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return textOf(QStringLiteral("codeField")) == QStringLiteral("123456"); }));
    // The code screen's Tab order runs field, confirm button, resend link, back link, then round
    // to the field again.
    EXPECT_TRUE(tabTo(find(QStringLiteral("confirmButton"))));
    EXPECT_TRUE(tabTo(find(QStringLiteral("resendLink"))));
    EXPECT_TRUE(tabTo(find(QStringLiteral("backLink"))));
    EXPECT_TRUE(tabTo(input(QStringLiteral("codeField"))));
    // Shift+Tab from the field goes back to backLink, the last stop in the ring.
    EXPECT_TRUE(tabTo(find(QStringLiteral("backLink")), true));
    // Return on "Retour" leads back to the form, the e-mail kept.
    press(xReturn);
    // Back on the form, the e-mail field still holds the address typed before.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(QStringLiteral("emailField")) != nullptr; }));
    EXPECT_EQ(textOf(QStringLiteral("emailField")), QStringLiteral("ana@example.org"));
}

} // namespace
