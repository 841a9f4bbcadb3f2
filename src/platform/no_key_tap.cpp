#include "platform/key_tap.h"
#include "platform/key_tap_log.h"

// Under the platform's category, so "parlio.platform*" rules reach it too.
Q_LOGGING_CATEGORY(keyTapLog, "parlio.platform.keys")

namespace platform {

NoKeyTap::NoKeyTap(QString why)
    : why_(std::move(why))
{
}

bool NoKeyTap::start()
{
    if (!said_) {
        said_ = true;
        qCWarning(keyTapLog).noquote() << QStringLiteral("Parlio : raccourcis globaux inactifs : ") + why_;
    }
    return false;
}

} // namespace platform
