#pragma once

#include "platform/secret_store.h"

#include <chrono>

namespace platform {

// The freedesktop Secret Service (gnome-keyring, KeePassXC, KWallet's bridge) on the session
// bus. The service is only used when it is already running: it is never activated, no
// keyring is unlocked or created, and any prompt the service offers is left unanswered.
// Each call waits at most `callLimit`.
class SecretService final : public SecretStore {
public:
    explicit SecretService(std::chrono::milliseconds callLimit = std::chrono::milliseconds(1500));

    std::optional<QByteArray> lookup(const SecretName &name) override;
    bool store(const SecretName &name, const QString &label, const QByteArray &secret) override;
    void remove(const SecretName &name) override;

private:
    int limitMs_;
};

} // namespace platform
