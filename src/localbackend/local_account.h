#pragma once

#include <QString>

#include <mutex>

namespace localbackend {

// The one account of the local backend, kept in a 0600 file ("compte.json") of its data
// folder: the e-mail address, an identifier, and the password as a salted scrypt hash. The
// first sign-in creates it; from then on only that address with that password signs in.
// There is no e-mail to confirm: whoever sits at this machine's keyboard owns the account,
// so it counts as confirmed from its creation.
class LocalAccount {
public:
    enum class Verdict { Created, Accepted, WrongPassword, OtherAccount, Unavailable };
    struct SignIn {
        Verdict verdict = Verdict::Unavailable;
        QString userId;
        QString email;
    };

    explicit LocalAccount(QString file);

    // `email` as the client sends it (trimmed, lower case); it is compared case-blind.
    SignIn signIn(const QString &email, const QString &password);
    // The address of the account; empty before the first sign-in.
    QString email() const;

private:
    struct Stored {
        QString email;
        QString id;
        QByteArray salt;
        QByteArray hash;
        quint64 n = 0;
        quint64 r = 0;
        quint64 p = 0;
    };
    bool load(Stored &stored) const;
    bool save(const Stored &stored) const;

    QString file_;
    mutable std::mutex lock_;
};

} // namespace localbackend
