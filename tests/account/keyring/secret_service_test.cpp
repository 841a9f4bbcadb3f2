// The keyring path against a real gnome-keyring-daemon in a private D-Bus session (see
// tests/support/dbus/with-keyring.sh), cross-checked with libsecret's secret-tool.
#include "account/account.h"
#include "account/backend.h"
#include "account/session_store.h"

#include "platform/secret_service.h"

#include "fakes/fake_backend.h"
#include "fakes/fake_clock.h"
#include "support/file_mode.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <qcorotask.h>

using test_support::modeOf;

namespace {

// The item names come from SessionStore itself, so the test looks at exactly the items the store
// writes.
const platform::SecretName tokensItem = SessionStore::tokensItem();
const platform::SecretName legacyItem = SessionStore::legacyItem();

// A fixed session with a UTC expiry; loads are compared against it field for field.
const StoredSession session{QStringLiteral("access-1"), QStringLiteral("refresh-1"),
    QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC), QStringLiteral("ana@example.org"),
    QStringLiteral("u-1"), std::nullopt};

// secret-tool, libsecret's own client: what another program sees in the keyring.
std::optional<QByteArray> secretTool(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), arguments);
    // A missing secret-tool, or one that fails or exits with an error, gives nullopt, which the
    // tests read as "not found".
    if (!tool.waitForStarted(5000))
        return std::nullopt;
    tool.write(input);
    // Closing stdin lets the "store" command read the secret to its end; each wait is bounded at 5
    // s.
    tool.closeWriteChannel();
    tool.waitForFinished(5000);
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput();
}

std::optional<QByteArray> lookedUpByOthers(const platform::SecretName &name)
{
    // Looks up by the same service and account attribute pair the item was stored with.
    return secretTool({QStringLiteral("lookup"), QStringLiteral("service"), name.service,
        QStringLiteral("account"), name.account});
}

QJsonObject fileJson()
{
    QFile file(SessionStore::file());
    // A missing or unreadable file gives an empty object, so the contains checks then read false.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Locks the login keyring the way a screen lock does; gnome-keyring needs no prompt for it.
void lockKeyring()
{
    QDBusMessage lock = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
        QStringLiteral("Lock"));
    lock.setArguments({QVariant::fromValue(QList<QDBusObjectPath>{
        QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))})});
    // A blocking call with a 5 s timeout; an error reply fails the test and shows the bus's
    // message.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(lock, QDBus::Block, 5000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

class KeyringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A connected session bus is a precondition: without the script's private bus, every test
        // stops here.
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under with-keyring.sh";
    }
    platform::SecretService service;
    SessionStore store{&service};
};

TEST_F(KeyringTest, StoreLookupRemoveSeenByOtherClients)
{
    ASSERT_TRUE(service.store(tokensItem, QStringLiteral("Parlio : session"), "s3cret"));
    EXPECT_EQ(service.lookup(tokensItem), QByteArrayLiteral("s3cret"));
    EXPECT_EQ(lookedUpByOthers(tokensItem), QByteArrayLiteral("s3cret"));
    // Replacing keeps a single item.
    ASSERT_TRUE(service.store(tokensItem, QStringLiteral("Parlio : session"), "newer"));
    EXPECT_EQ(lookedUpByOthers(tokensItem), QByteArrayLiteral("newer"));
    // Storing the tokens item writes nothing under the legacy name.
    EXPECT_EQ(service.lookup(legacyItem), std::nullopt);

    service.remove(tokensItem);
    EXPECT_EQ(service.lookup(tokensItem), std::nullopt);
    EXPECT_EQ(lookedUpByOthers(tokensItem), std::nullopt);
}

TEST_F(KeyringTest, SessionTokensLiveInTheKeyringNotInTheFile)
{
    // Only account fields such as email go into the owner-only file, while the tokens go to the
    // keyring item; load combines both back into an equal session.
    store.save(session);
    const QJsonObject json = fileJson();
    EXPECT_EQ(json.value(QStringLiteral("email")).toString(), session.email);
    EXPECT_FALSE(json.contains(QStringLiteral("accessToken")));
    EXPECT_FALSE(json.contains(QStringLiteral("refreshToken")));
    EXPECT_EQ(modeOf(SessionStore::file()), 0600);
    const auto kept = lookedUpByOthers(tokensItem);
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(kept->contains("refresh-1"));
    EXPECT_EQ(store.load(), session);
}

TEST_F(KeyringTest, LegacyItemWrittenByAnOlderVersionIsTakenOverAndDeleted)
{
    // A whole session as compact JSON under the legacy name, written through secret-tool as
    // another client would.
    const QByteArray legacy = QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact);
    ASSERT_TRUE(
        secretTool({QStringLiteral("store"), QStringLiteral("--label=Parlio"), QStringLiteral("service"),
                       legacyItem.service, QStringLiteral("account"), legacyItem.account},
            legacy));
    // The first load takes the legacy item over: it writes the owner-only file and deletes the
    // legacy item. A second load still finds the same session.
    EXPECT_EQ(store.load(), session);
    EXPECT_TRUE(QFile::exists(SessionStore::file()));
    EXPECT_EQ(modeOf(SessionStore::file()), 0600);
    EXPECT_EQ(lookedUpByOthers(legacyItem), std::nullopt);
    EXPECT_EQ(store.load(), session);
}

TEST_F(KeyringTest, RemoveLeavesNoTokenAnywhere)
{
    store.save(session);
    // A leftover legacy item is also removed by remove().
    ASSERT_TRUE(service.store(legacyItem, QStringLiteral("old"), "{}"));
    store.remove();
    EXPECT_FALSE(QFile::exists(SessionStore::file()));
    EXPECT_EQ(lookedUpByOthers(tokensItem), std::nullopt);
    EXPECT_EQ(lookedUpByOthers(legacyItem), std::nullopt);
}

TEST_F(KeyringTest, LockedKeyringIsLeftAloneAndTheFileTakesTheTokens)
{
    // With the keyring locked, save neither stores the tokens there nor waits for an unlock. It
    // writes them into the owner-only file instead, and load still returns the session.
    lockKeyring();
    QElapsedTimer watch;
    watch.start();
    store.save(session);
    EXPECT_EQ(service.lookup(tokensItem), std::nullopt);
    EXPECT_LT(watch.elapsed(), 2000); // no unlock prompt was waited for
    EXPECT_EQ(fileJson().value(QStringLiteral("accessToken")).toString(), session.accessToken);
    EXPECT_EQ(modeOf(SessionStore::file()), 0600);
    EXPECT_EQ(store.load(), session);
}

TEST_F(KeyringTest, SignInThenSignOutLeavesNoTokenBehind)
{
    fakes::FakeBackend server;
    fakes::ManualClock clock;
    Backend::configure({server.url(), QByteArrayLiteral("k")});
    server.setAnswer(QStringLiteral("auth/v1/token"),
        fakes::ScriptedAnswer::json(200,
            QJsonObject{{QStringLiteral("access_token"), QStringLiteral("A1")},
                {QStringLiteral("refresh_token"), QStringLiteral("R1")}}));
    Account account(&store, &clock);
    account.start();
    QCoro::waitFor(account.login(QStringLiteral("ana@example.org"), QStringLiteral("pw")));
    ASSERT_TRUE(account.signedIn());
    ASSERT_TRUE(lookedUpByOthers(tokensItem).has_value());

    // The next run finds the session.
    Account nextRun(&store, &clock);
    // A second Account on the same store finds the session after start(), as a later run would.
    nextRun.start();
    EXPECT_TRUE(nextRun.signedIn());

    // Signing out deletes both the file and the keyring item.
    nextRun.signOut(std::nullopt, false);
    EXPECT_FALSE(QFile::exists(SessionStore::file()));
    EXPECT_EQ(lookedUpByOthers(tokensItem), std::nullopt);
}

} // namespace
