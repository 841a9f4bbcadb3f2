// The sign-in gate in a real X11 window, driven by key and mouse events like a user.
#include "../gate_fixture.h"

#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

namespace {

class GateWindow : public GateFixture {
protected:
    void SetUp() override
    {
        GateFixture::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QQuickItem *root = views.load(QStringLiteral("HubRoot"),
            {{QStringLiteral("account"), QVariant::fromValue(account.get())},
                {QStringLiteral("onboarding"), QVariant::fromValue<QObject *>(nullptr)}},
            {1000, 760});
        ASSERT_NE(root, nullptr) << views.warningText();
        ASSERT_TRUE(views.activate());
    }

    QQuickItem *find(const QString &name) const { return test_support::named(views.item(), name); }

    // Clicks the middle of the named item, as a user would.
    void click(const QString &name)
    {
        QQuickItem *item = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (item = find(name)) && test_support::isShown(item); }))
            << name.toStdString();
        views.click(item);
    }

    void typeInto(const QString &field, const QString &text)
    {
        click(field);
        views.type(text);
    }

    test_support::ViewLoader views{{QStringLiteral("Parlio.Account")}};
};

TEST_F(GateWindow, TypingAndPressingTheButtonSignsIn)
{
    server.setAnswer(tokenPath, tokens());
    typeInto(QStringLiteral("emailField"), QStringLiteral("ana@example.org"));
    typeInto(QStringLiteral("passwordField"), QStringLiteral("secret"));
    click(QStringLiteral("signInButton"));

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
    views.keyClick(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return account->signedIn(); }));
}

TEST_F(GateWindow, AnUnconfirmedAccountLeadsToTheCodeScreen)
{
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
    QQuickItem *input = find(QStringLiteral("codeField"))->property("input").value<QQuickItem *>();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->property("text").toString(), QStringLiteral("123456"));
    click(QStringLiteral("confirmButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return account->signedIn(); }));
    EXPECT_EQ(server.requests(verifyPath).first().json().value(QStringLiteral("token")).toString(),
        QStringLiteral("123456"));
}

} // namespace
