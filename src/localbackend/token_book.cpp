/*
 * Keeps login sessions as SHA-256 hashes of access and refresh tokens in a JSON file, with a
 * cached copy in `known_`. Every change takes `lock_`, loads the file, edits the list and saves
 * it, pruning fully expired entries. Each load and save refreshes the cache. `owner` reads only
 * the cache and loads the file just once. `lock_` is always taken before `knownLock_`.
 */
#include "localbackend/token_book.h"

#include "localbackend/secrets.h"
#include "localbackend/stored_json.h"
#include "platform/private_file.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace localbackend {

TokenBook::TokenBook(QString file, const platform::Clock &clock)
    : file_(std::move(file))
    , clock_(clock)
{
}

qint64 TokenBook::now() const
{
    // Expiry times are whole seconds since the epoch, compared against this value.
    return clock_.now().toSecsSinceEpoch();
}

QList<TokenBook::Entry> TokenBook::load() const
{
    QList<Entry> entries;
    // A row with missing fields yields empty hashes and zero end times, which never match.
    for (const QJsonValue value : readStoredJson(file_, JsonShape::Array, clock_).array()) {
        const QJsonObject row = value.toObject();
        entries.append({row.value(QStringLiteral("compte")).toString(),
            row.value(QStringLiteral("acces")).toString().toLatin1(),
            row.value(QStringLiteral("acces_fin")).toInteger(),
            row.value(QStringLiteral("renouvellement")).toString().toLatin1(),
            row.value(QStringLiteral("renouvellement_fin")).toInteger()});
    }
    // Loading refreshes the cache, so every read-modify-write also brings `known_` up to date.
    remember(entries);
    return entries;
}

void TokenBook::remember(const QList<Entry> &entries) const
{
    std::lock_guard guard(knownLock_);
    known_ = entries;
}

bool TokenBook::save(QList<Entry> entries) const
{
    const qint64 at = now();
    // An entry is dropped only when both tokens have ended. An expired access token with a live
    // refresh token stays so that it can be renewed.
    entries.removeIf([at](const Entry &entry) { return entry.refreshEnd <= at && entry.accessEnd <= at; });
    QJsonArray rows;
    for (const Entry &entry : entries) {
        rows.append(QJsonObject{{QStringLiteral("compte"), entry.user},
            {QStringLiteral("acces"), QString::fromLatin1(entry.accessHash)},
            {QStringLiteral("acces_fin"), entry.accessEnd},
            {QStringLiteral("renouvellement"), QString::fromLatin1(entry.refreshHash)},
            {QStringLiteral("renouvellement_fin"), entry.refreshEnd}});
    }
    // The cache is updated only after the write succeeds, so `owner` never accepts a session that
    // is not on disk.
    if (!platform::writePrivateFile(file_, QJsonDocument(rows).toJson(QJsonDocument::Compact)))
        return false;
    remember(entries);
    return true;
}

std::optional<TokenBook::Tokens> TokenBook::issue(const QString &userId)
{
    // Tokens are drawn before taking the lock, keeping the file lock's hold short.
    Tokens tokens{randomToken(), randomToken(), accessLifetime};
    if (tokens.access.isEmpty() || tokens.refresh.isEmpty())
        return std::nullopt;
    std::lock_guard guard(lock_);
    QList<Entry> entries = load();
    const qint64 at = now();
    // Only hashes are stored. The access token ends at +3600 s and the refresh token at +2,592,000
    // s (30 days).
    entries.append({userId, sha256Hex(tokens.access), at + accessLifetime, sha256Hex(tokens.refresh),
        at + refreshLifetime});
    if (!save(entries))
        return std::nullopt;
    return tokens;
}

std::optional<QString> TokenBook::owner(const QByteArray &access) const
{
    if (access.isEmpty())
        return std::nullopt;
    const QByteArray hash = sha256Hex(access);
    // `knownLock_` is released before `lock_` is taken, because `issue` and the others hold
    // `lock_` and then take `knownLock_` through `remember`.
    std::unique_lock known(knownLock_);
    if (!known_) {
        known.unlock();
        {
            std::lock_guard guard(lock_);
            load();
        }
        known.lock();
    }
    const qint64 at = now();
    for (const Entry &entry : *known_) {
        // Expiry is strict: a token whose end equals the current second is already refused.
        if (sameSecret(entry.accessHash, hash) && entry.accessEnd > at)
            return entry.user;
    }
    return std::nullopt;
}

std::optional<std::pair<QString, TokenBook::Tokens>> TokenBook::renew(const QByteArray &refresh)
{
    if (refresh.isEmpty())
        return std::nullopt;
    const QByteArray hash = sha256Hex(refresh);
    // New tokens are drawn before the lookup, so they are made even when no entry matches.
    Tokens tokens{randomToken(), randomToken(), accessLifetime};
    if (tokens.access.isEmpty() || tokens.refresh.isEmpty())
        return std::nullopt;
    std::lock_guard guard(lock_);
    QList<Entry> entries = load();
    const qint64 at = now();
    for (Entry &entry : entries) {
        // An expired refresh token is skipped as if unknown.
        if (!sameSecret(entry.refreshHash, hash) || entry.refreshEnd <= at)
            continue;
        // The refresh token is used up: the next renewal needs the new one.
        entry = {entry.user, sha256Hex(tokens.access), at + accessLifetime, sha256Hex(tokens.refresh),
            at + refreshLifetime};
        // Copied before `save`, which takes `entries` by value.
        const QString user = entry.user;
        if (!save(entries))
            return std::nullopt;
        return std::pair{user, tokens};
    }
    return std::nullopt;
}

void TokenBook::revoke(const QByteArray &access)
{
    const QByteArray hash = sha256Hex(access);
    std::lock_guard guard(lock_);
    QList<Entry> entries = load();
    // Matches on the access hash whether or not it has expired. The file is rewritten only when an
    // entry was removed, and that rewrite also prunes ended sessions.
    if (entries.removeIf([&hash](const Entry &entry) { return sameSecret(entry.accessHash, hash); }) > 0)
        save(entries);
}

} // namespace localbackend
