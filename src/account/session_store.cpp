#include "account/session_store.h"

#include "platform/private_file.h"
#include "store/store.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A function, not a static: other files may ask for the item names during their own
// static initialisation.
QString service()
{
    return QStringLiteral("fr.lunafab.parlio");
}

const QString tokensLabel = QStringLiteral("Parlio : session");

// A session file is a few hundred bytes; refuse to read anything absurd.
constexpr qint64 maxFileBytes = 1 << 20;

std::optional<QJsonObject> readObject(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

platform::SecretName SessionStore::tokensItem()
{
    return {service(), QStringLiteral("tokens")};
}

platform::SecretName SessionStore::legacyItem()
{
    return {service(), QStringLiteral("session")};
}

SessionStore::SessionStore(platform::SecretStore *secrets)
    : secrets_(secrets)
{
}

platform::SecretStore &SessionStore::secrets()
{
    return secrets_ ? *secrets_ : platform::SecretStore::shared();
}

QString SessionStore::file()
{
    // Empty when the support folder is refused for the run: nothing is read or written
    // through it. The folder held at the start stays the one named when it is deleted, so a
    // session that cannot be written while nothing stands in its stead fails like the other
    // files of the folder, and is retried with them.
    const QString support = Store::supportDir();
    return support.isEmpty() ? QString() : support + QStringLiteral("/session.json");
}

bool SessionStore::save(const StoredSession &session)
{
    const bool inKeyring = secrets().store(tokensItem(), tokensLabel, session.tokensJson());
    if (!inKeyring)
        secrets().remove(tokensItem()); // older tokens must not linger where this run cannot update them
    const QByteArray json = QJsonDocument(session.toJson(!inKeyring)).toJson(QJsonDocument::Compact);
    if (!platform::writePrivateFile(file(), json))
        return false;
    secrets().remove(legacyItem());
    return true;
}

std::optional<StoredSession> SessionStore::loadFile()
{
    const auto json = readObject(file());
    if (!json)
        return std::nullopt;
    if (json->contains(QStringLiteral("accessToken")) || json->contains(QStringLiteral("refreshToken")))
        return StoredSession::fromJson(*json, true);
    auto session = StoredSession::fromJson(*json, false);
    if (!session)
        return std::nullopt;
    const auto tokens = secrets().lookup(tokensItem());
    if (!tokens || !session->takeTokens(*tokens))
        return std::nullopt;
    return session;
}

std::optional<StoredSession> SessionStore::load()
{
    if (auto session = loadFile())
        return session;
    const auto legacy = secrets().lookup(legacyItem());
    if (!legacy)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*legacy);
    auto session = document.isObject() ? StoredSession::fromJson(document.object(), true) : std::nullopt;
    if (session)
        save(*session);
    return session;
}

void SessionStore::remove()
{
    QFile::remove(file());
    secrets().remove(tokensItem());
    secrets().remove(legacyItem());
}
