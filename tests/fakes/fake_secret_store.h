#pragma once

#include "platform/secret_store.h"

#include <QMap>

namespace fakes {

// An in-memory keyring. `available` false behaves like a desktop without one: nothing is
// found, nothing can be stored.
class FakeSecretStore final : public platform::SecretStore {
public:
    bool available = true;
    QMap<QString, QByteArray> items; // key: "service/account"

    static QString keyOf(const platform::SecretName &name) { return name.service + u'/' + name.account; }

    std::optional<QByteArray> lookup(const platform::SecretName &name) override
    {
        if (!available || !items.contains(keyOf(name)))
            return std::nullopt;
        return items.value(keyOf(name));
    }
    bool store(const platform::SecretName &name, const QString &, const QByteArray &secret) override
    {
        if (!available)
            return false;
        items.insert(keyOf(name), secret);
        return true;
    }
    void remove(const platform::SecretName &name) override
    {
        if (available)
            items.remove(keyOf(name));
    }
};

} // namespace fakes
