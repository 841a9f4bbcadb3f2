#include "checks/relay_words.h"

namespace checks {

QString failureName(const RelayFailure &failure)
{
    switch (failure.kind) {
    case RelayFailure::Kind::Service:
        return QStringLiteral("service(%1)").arg(failure.status);
    case RelayFailure::Kind::NotConnected:
        return QStringLiteral("notConnected");
    case RelayFailure::Kind::DailyLimit:
        return QStringLiteral("dailyLimit");
    case RelayFailure::Kind::Busy:
        return QStringLiteral("busy");
    case RelayFailure::Kind::TooLong:
        return QStringLiteral("tooLong");
    case RelayFailure::Kind::Offline:
        return QStringLiteral("offline");
    case RelayFailure::Kind::UnreadableAnswer:
        return QStringLiteral("unreadableAnswer");
    case RelayFailure::Kind::OversizedAnswer:
        return QStringLiteral("oversizedAnswer");
    case RelayFailure::Kind::HostedOnly:
        return QStringLiteral("hostedOnly");
    }
    return {};
}

QString decodedForm(const Relay::Result<QString> &result)
{
    if (result)
        return QStringLiteral("success(\"") + *result + QStringLiteral("\")");
    return QStringLiteral("failure(") + failureName(result.failure()) + QLatin1Char(')');
}

} // namespace checks
