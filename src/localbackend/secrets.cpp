/*
 * Small helpers over OpenSSL and Qt for the backend's secrets: random bytes and tokens, SHA-256
 * hex digests, comparison in constant time, and scrypt password derivation.
 */
#include "localbackend/secrets.h"

#include <QCryptographicHash>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace localbackend {

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    // RAND_bytes reports success with 1; any other result gives an empty array, which callers
    // check.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        return {};
    return bytes;
}

QByteArray randomToken()
{
    const QByteArray bytes = randomBytes(32);
    if (bytes.isEmpty())
        return {};
    // 32 bytes encode to 43 URL-safe characters once padding is dropped.
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    // Sizes are compared first, in ordinary time; only the contents are compared in constant time.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), std::size_t(a.size())) == 0;
}

QByteArray PasswordHash::derive(
    const QByteArray &password, const QByteArray &salt, quint64 n, quint64 r, quint64 p)
{
    QByteArray out(32, '\0');
    // 128 · r · N bytes of work memory (32 MiB with the defaults), with room to spare.
    const quint64 memory = 256U * r * n;
    // EVP_PBE_scrypt returns 1 on success; `memory` is the ceiling it is allowed to use.
    if (EVP_PBE_scrypt(password.constData(), std::size_t(password.size()),
            reinterpret_cast<const unsigned char *>(salt.constData()), std::size_t(salt.size()), n, r, p,
            memory, reinterpret_cast<unsigned char *>(out.data()), std::size_t(out.size()))
        != 1)
        return {};
    return out;
}

} // namespace localbackend
