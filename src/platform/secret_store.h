#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// Names one secret: the pair of attributes "service" and "account".
struct SecretName {
    QString service;
    QString account;
};

// The desktop's password store. Every operation gives up quickly and never asks the user
// anything: a locked keyring behaves like an absent one, so the caller can fall back to
// its own files instead of waiting for an unlock prompt.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret, when the store answers and holds it in an unlocked keyring.
    virtual std::optional<QByteArray> lookup(const SecretName &name) = 0;
    // Creates or replaces the secret. False when no store answered, the default keyring is
    // missing or locked, or the store wanted to prompt.
    virtual bool store(const SecretName &name, const QString &label, const QByteArray &secret) = 0;
    // Deletes every item of that name that can be deleted without a prompt.
    virtual void remove(const SecretName &name) = 0;

    static SecretStore &shared();
    static void install(std::unique_ptr<SecretStore> store);
};

} // namespace platform
