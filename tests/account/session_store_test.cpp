/*
 * Tests how SessionStore splits a StoredSession between a keyring item and a private JSON file at
 * the static SessionStore::file() path. Most tests drive it through a fake secret store whose
 * `available` flag and `items` map stand in for the keyring. When the keyring works, the file gets
 * everything but the tokens; when it does not, the file holds the tokens too. load() joins the
 * pieces back, takes over a legacy whole-session keyring item once, and remove() clears the file
 * and both items. The last test repeats the no-keyring path with the real keyring client.
 */
#include "account/session_store.h"

#include "platform/folders.h"
#include "platform/secret_service.h"

#include "fakes/fake_secret_store.h"
#include "support/file_mode.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using test_support::modeOf;

namespace {

// Returns an empty object when the file cannot be opened, and also when it holds invalid JSON,
// because Qt then yields a null document whose object() is empty. So a missing or broken file
// reads as "no keys".
QJsonObject fileJson()
{
    QFile file(SessionStore::file());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Every field is set, so the `load() == session` checks cover each member of the round trip.
const StoredSession session{QStringLiteral("access-1"), QStringLiteral("refresh-1"),
    QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC), QStringLiteral("ana@example.org"),
    QStringLiteral("u-1"), QStringLiteral("Ana")};

class SessionStoreTest : public ::testing::Test {
protected:
    fakes::FakeSecretStore secrets;
    // Declared after `secrets` so the fake exists before the store that holds its address is
    // built.
    SessionStore store{&secrets};
};

TEST_F(SessionStoreTest, TokensGoToTheKeyringAndTheFileKeepsTheRest)
{
    store.save(session);
    const QJsonObject json = fileJson();
    EXPECT_FALSE(json.contains(QStringLiteral("accessToken")));
    EXPECT_FALSE(json.contains(QStringLiteral("refreshToken")));
    EXPECT_EQ(json.value(QStringLiteral("email")).toString(), session.email);
    EXPECT_TRUE(secrets.items.contains(QStringLiteral("fr.lunafab.parlio/tokens")));
    // The file must be owner-only (0600) and its folder owner-only (0700), because it can hold
    // tokens.
    EXPECT_EQ(modeOf(SessionStore::file()), 0600);
    EXPECT_EQ(modeOf(QFileInfo(SessionStore::file()).path()), 0700);
    EXPECT_EQ(store.load(), session);
}

TEST_F(SessionStoreTest, WithoutKeyringTheFileHoldsEverything)
{
    // Taken away before save(), so the tokens have to go into the file itself.
    secrets.available = false;
    store.save(session);
    const QJsonObject json = fileJson();
    EXPECT_EQ(json.value(QStringLiteral("accessToken")).toString(), session.accessToken);
    EXPECT_EQ(json.value(QStringLiteral("refreshToken")).toString(), session.refreshToken);
    EXPECT_EQ(modeOf(SessionStore::file()), 0600);
    EXPECT_EQ(store.load(), session);
}

TEST_F(SessionStoreTest, FileWithoutTokensAndNoKeyringIsNoSession)
{
    store.save(session);
    // Tokens were written only to the keyring, so once it is gone load() must give no session at
    // all rather than one with empty tokens.
    secrets.available = false;
    EXPECT_EQ(store.load(), std::nullopt);
}

TEST_F(SessionStoreTest, LegacyItemIsTakenOverOnce)
{
    // The legacy item holds the whole session, tokens included, as compact JSON.
    secrets.items.insert(QStringLiteral("fr.lunafab.parlio/session"),
        QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact));
    EXPECT_EQ(store.load(), session);
    EXPECT_TRUE(QFile::exists(SessionStore::file()));
    EXPECT_EQ(modeOf(SessionStore::file()), 0600);
    // The first load() writes the owner-only file and deletes the legacy item, so the second
    // load() is served by the file alone.
    EXPECT_FALSE(secrets.items.contains(QStringLiteral("fr.lunafab.parlio/session")));
    EXPECT_EQ(store.load(), session);
}

TEST_F(SessionStoreTest, UnreadableFileFallsBackToTheLegacyItem)
{
    QFile file(SessionStore::file());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Not valid JSON. load() must then return nullopt rather than fail, and it must still look at
    // the legacy item afterwards.
    file.write("{broken");
    file.close();
    EXPECT_EQ(store.load(), std::nullopt);
    secrets.items.insert(QStringLiteral("fr.lunafab.parlio/session"),
        QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact));
    EXPECT_EQ(store.load(), session);
}

TEST_F(SessionStoreTest, RemoveDeletesFileAndBothItems)
{
    store.save(session);
    // remove() must delete a legacy item even when its content is empty.
    secrets.items.insert(QStringLiteral("fr.lunafab.parlio/session"), "{}");
    store.remove();
    EXPECT_FALSE(QFile::exists(SessionStore::file()));
    EXPECT_TRUE(secrets.items.isEmpty());
    store.remove(); // nothing left: still fine
    EXPECT_EQ(store.load(), std::nullopt);
}

TEST_F(SessionStoreTest, RenewalSavedWhileTheKeyringIsAwayKeepsTheNewTokens)
{
    store.save(session);
    secrets.available = false;
    StoredSession renewed = session;
    renewed.accessToken = QStringLiteral("access-2");
    store.save(renewed);
    // With the keyring away, the renewed token lands in the file, and load() must return it rather
    // than the older copy still held in the keyring.
    EXPECT_EQ(fileJson().value(QStringLiteral("accessToken")).toString(), QStringLiteral("access-2"));
    EXPECT_EQ(store.load(), renewed);
}

// The real keyring client on a machine where no session bus answers.
TEST(SessionStoreWithoutSecretService, KeepsTokensInThePrivateFileAndGivesUpQuickly)
{
    platform::SecretService service;
    SessionStore store(&service);
    QElapsedTimer watch;
    watch.start();
    store.save(session);
    // With no session bus, save() must give up on the keyring within a second and keep the tokens
    // in the file.
    EXPECT_LT(watch.elapsed(), 1000);
    EXPECT_EQ(fileJson().value(QStringLiteral("refreshToken")).toString(), session.refreshToken);
    EXPECT_EQ(modeOf(SessionStore::file()), 0600);
    EXPECT_EQ(store.load(), session);
    EXPECT_EQ(service.lookup(SessionStore::tokensItem()), std::nullopt);
    store.remove();
    EXPECT_FALSE(QFile::exists(SessionStore::file()));
}

} // namespace
