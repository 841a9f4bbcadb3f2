#pragma once

#include <QByteArray>

namespace localbackend {

// `count` bytes from the system's random generator (OpenSSL's DRBG); empty when it fails.
QByteArray randomBytes(int count);
// A fresh random token: 32 random bytes in URL-safe base64 without padding.
QByteArray randomToken();
// The SHA-256 of `data`, in hexadecimal (how tokens are kept on disk).
QByteArray sha256Hex(const QByteArray &data);
// Equality in a time that does not depend on where the two differ.
bool sameSecret(const QByteArray &a, const QByteArray &b);

// A salted password hash: scrypt with N = 2^15, r = 8, p = 1, 32 bytes out. Empty on failure.
struct PasswordHash {
    static constexpr quint64 n = 1U << 15U;
    static constexpr quint64 r = 8;
    static constexpr quint64 p = 1;
    static QByteArray derive(const QByteArray &password, const QByteArray &salt, quint64 n = PasswordHash::n,
        quint64 r = PasswordHash::r, quint64 p = PasswordHash::p);
};

} // namespace localbackend
