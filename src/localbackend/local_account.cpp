/*
 * Keeps the single local account in one JSON file. `load` reads and checks it, `save` writes the
 * whole record through `writePrivateFile`, and `signIn` uses both under `lock_`. The first attempt
 * creates the account; every later attempt is checked against it. The hash comes from
 * `PasswordHash` with a random 16-byte salt, and the scrypt cost parameters are stored beside it,
 * so a later check derives with the same ones read back from the file. Nothing is cached:
 * `email()` and each sign-in read the file afresh.
 */
#include "localbackend/local_account.h"
#include "localbackend/stored_json.h"

#include "localbackend/local_backend_log.h"
#include "localbackend/secrets.h"
#include "platform/folders.h"
#include "platform/private_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace localbackend {

LocalAccount::LocalAccount(QString file)
    : file_(std::move(file))
{
}

// Returns false for a missing, unreadable or incomplete file. The address and salt must be
// non-empty, the hash exactly 32 bytes, n above 1, and r and p positive, so a sign-in never
// compares against a partial record.
bool LocalAccount::load(Stored &stored) const
{
    const QJsonObject json = readStoredJson(file_, JsonShape::Object, platform::Clock::system()).object();
    if (json.isEmpty())
        return false;
    stored.email = json.value(QStringLiteral("email")).toString();
    stored.id = json.value(QStringLiteral("id")).toString();
    stored.salt = QByteArray::fromBase64(json.value(QStringLiteral("sel")).toString().toLatin1());
    stored.hash = QByteArray::fromBase64(json.value(QStringLiteral("empreinte")).toString().toLatin1());
    stored.n = quint64(json.value(QStringLiteral("n")).toInteger());
    stored.r = quint64(json.value(QStringLiteral("r")).toInteger());
    stored.p = quint64(json.value(QStringLiteral("p")).toInteger());
    return !stored.email.isEmpty() && !stored.salt.isEmpty() && stored.hash.size() == 32 && stored.n > 1
        && stored.r > 0 && stored.p > 0;
}

// Writes the whole record: salt and hash as Base64 text and the costs as numbers. It also writes a
// fixed "methode" entry that `load` never reads back.
bool LocalAccount::save(const Stored &stored) const
{
    const QJsonObject json{{QStringLiteral("email"), stored.email}, {QStringLiteral("id"), stored.id},
        {QStringLiteral("methode"), QStringLiteral("scrypt")},
        {QStringLiteral("sel"), QString::fromLatin1(stored.salt.toBase64())},
        {QStringLiteral("empreinte"), QString::fromLatin1(stored.hash.toBase64())},
        {QStringLiteral("n"), qint64(stored.n)}, {QStringLiteral("r"), qint64(stored.r)},
        {QStringLiteral("p"), qint64(stored.p)}};
    return platform::writePrivateFile(file_, QJsonDocument(json).toJson(QJsonDocument::Indented));
}

LocalAccount::SignIn LocalAccount::signIn(const QString &email, const QString &password)
{
    Stored stored;
    {
        std::lock_guard guard(lock_);
        // Loading and, on the first sign-in, creating happen under one lock, so two first attempts
        // cannot both create an account; the second one finds the file the first wrote.
        if (!load(stored)) {
            if (QFile::exists(file_)) {
                // A damaged file is never replaced by whoever signs in next.
                qCWarning(localBackendLog).noquote() << QStringLiteral("Parlio : compte local illisible : ")
                        + platform::folders::knownPath(file_);
                return {Verdict::Unavailable, {}, {}};
            }
            // First sign-in: a fresh identifier and 16 random bytes of salt, with `PasswordHash`'s
            // current costs kept in the record so that later checks read them from the file.
            stored = Stored{email, QUuid::createUuid().toString(QUuid::WithoutBraces), randomBytes(16), {},
                PasswordHash::n, PasswordHash::r, PasswordHash::p};
            stored.hash = PasswordHash::derive(password.toUtf8(), stored.salt);
            // An empty salt, an empty hash or a failed write answers `Unavailable`, and no account
            // is returned to the caller.
            if (stored.salt.isEmpty() || stored.hash.isEmpty() || !save(stored))
                return {Verdict::Unavailable, {}, {}};
            qCInfo(localBackendLog).noquote() << QStringLiteral("Parlio : compte local créé");
            return {Verdict::Created, stored.id, stored.email};
        }
    }
    // The address is checked before any hashing, so an attempt for another address costs no scrypt
    // derivation.
    if (stored.email.compare(email, Qt::CaseInsensitive) != 0)
        return {Verdict::OtherAccount, {}, {}};
    // Hashed outside the lock: one caller's attempt never waits for another's.
    const QByteArray hash
        = PasswordHash::derive(password.toUtf8(), stored.salt, stored.n, stored.r, stored.p);
    if (hash.isEmpty())
        return {Verdict::Unavailable, {}, {}};
    if (!sameSecret(hash, stored.hash))
        return {Verdict::WrongPassword, {}, {}};
    return {Verdict::Accepted, stored.id, stored.email};
}

// Takes the same lock as the load-and-create step of `signIn`; it answers an empty string for a
// missing or invalid file.
QString LocalAccount::email() const
{
    std::lock_guard guard(lock_);
    Stored stored;
    return load(stored) ? stored.email : QString();
}

} // namespace localbackend
