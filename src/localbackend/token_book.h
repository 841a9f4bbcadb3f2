#pragma once

#include "platform/clock.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

namespace localbackend {

// The sessions of the local account: short-lived access tokens and the refresh tokens that
// renew them. Only SHA-256 hashes of the tokens are kept, in a 0600 file ("jetons.json"), so
// a session survives a restart of the backend (Parlio keeps its own across runs). The file
// is read once and every change written through, so that checking a token (for each request,
// from its headers) reads no file and never waits for a write.
class TokenBook {
public:
    static constexpr qint64 accessLifetime = 3600; // seconds
    static constexpr qint64 refreshLifetime = 30LL * 24 * 3600;

    struct Tokens {
        QByteArray access;
        QByteArray refresh;
        qint64 expiresIn = accessLifetime;
    };

    // `clock` tells when tokens end; it must outlive the book (any thread may read it).
    explicit TokenBook(QString file, const platform::Clock &clock = platform::Clock::system());

    // A new session for `userId`; none when no random bytes could be had or it cannot be kept.
    std::optional<Tokens> issue(const QString &userId);
    // The user of a valid access token.
    std::optional<QString> owner(const QByteArray &access) const;
    // Replaces the session of a valid refresh token by a new one (the old tokens end).
    std::optional<std::pair<QString, Tokens>> renew(const QByteArray &refresh);
    // Ends the session of an access token (it may already have expired).
    void revoke(const QByteArray &access);

private:
    struct Entry {
        QString user;
        QByteArray accessHash;
        qint64 accessEnd = 0;
        QByteArray refreshHash;
        qint64 refreshEnd = 0;
    };
    QList<Entry> load() const;
    bool save(QList<Entry> entries) const;
    void remember(const QList<Entry> &entries) const;
    qint64 now() const;

    QString file_;
    const platform::Clock &clock_;
    mutable std::mutex lock_; // the file's
    // The sessions as last read or written; none before the file is first read.
    mutable std::mutex knownLock_;
    mutable std::optional<QList<Entry>> known_;
};

} // namespace localbackend
