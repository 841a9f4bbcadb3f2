#include "account/device.h"

#include "platform/machine_id.h"
#include "platform/reset_registry.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "store/snippet.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QUuid>

#include <optional>

namespace {

// Fixed for the life of the product: changing it changes every machine's hash.
constexpr char hashPrefix[] = "parlio-device:";
static_assert(sizeof(hashPrefix) - 1 == 14);

const QString fallbackKey = QStringLiteral("deviceFallbackID");

QMutex hashLock;
std::optional<QString> computed;

} // namespace

QString Device::hash()
{
    QMutexLocker lock(&hashLock);
    if (!computed) {
        computed = fingerprint(identifier());
        platform::resets::record(&computed, [] {
            QMutexLocker undoLock(&hashLock);
            computed.reset();
        });
    }
    return *computed;
}

QString Device::identifier()
{
    const QString machine = platform::MachineId::shared().read();
    return machine.isEmpty() ? fallbackID() : machine;
}

QString Device::fallbackID()
{
    store::Defaults &standard = Prefs::standard();
    if (const auto stored = standard.text(fallbackKey); stored && !stored->isEmpty())
        return *stored;
    QString fresh = uuidText(QUuid::createUuid());
    standard.setValue(fallbackKey, fresh);
    return fresh;
}

QString Device::fingerprint(const QString &identifier)
{
    const QByteArray input = QByteArray(hashPrefix) + identifier.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Sha256).toHex());
}

void Device::resetForTesting()
{
    QMutexLocker lock(&hashLock);
    platform::resets::forget(&computed);
    computed.reset();
}
