// The relay reachability experiment (--learntest --ia): the smallest text request sent by
// hand, retried once with a renewed token, then the relay's model asked which of four words
// belong in a personal dictionary.
#include "checks/console.h"
#include "checks/dictation_checks.h"
#include "checks/relay_words.h"
#include "checks/user_account.h"

#include "account/account.h"
#include "account/backend.h"
#include "app/names/learner.h"
#include "audio/relay/relay.h"

#include <chrono>

namespace checks {

namespace {

// The outcome of the request: the relay answered with a text, or why not.
QCoro::Task<std::optional<RelayFailure>> reachRelay()
{
    bool renew = false;
    bool retryAllowed = true;
    for (;;) {
        const std::optional<QString> token = co_await Account::shared().relayToken(renew);
        if (!token)
            co_return RelayFailure::notConnected();
        RelayTextBody body;
        body.system = QStringLiteral("Réponds OK");
        body.texte = QStringLiteral("test");
        body.modele = QStringLiteral("rapide");
        const BackendCall call = Relay::textRequest(*token, body, std::chrono::seconds(10));
        const BackendAnswer answer = co_await Backend::send(call);
        if (!answer.reached)
            co_return RelayFailure::offline();
        const auto decoded = Relay::decode(answer.status, answer.body);
        if (decoded)
            co_return std::nullopt;
        if (decoded.failure() == RelayFailure::notConnected() && retryAllowed) {
            renew = true;
            retryAllowed = false;
            continue;
        }
        co_return decoded.failure();
    }
}

} // namespace

QCoro::Task<int> relayReachability()
{
    co_await startUserAccount();
    const std::optional<RelayFailure> failure = co_await reachRelay();
    if (failure)
        printLine(QStringLiteral("relais : ") + failureName(*failure));
    else
        printLine(QStringLiteral("relais joignable"));
    // GCC 12 miscompiles a braced list inside a co_await expression: built apart.
    const QStringList words{QStringLiteral("Maxence"), QStringLiteral("lundi"), QStringLiteral("ShopNimbo"),
        QStringLiteral("remboursement")};
    const QStringList kept = co_await Learner::classify(words);
    printLine(QStringLiteral("IA garde : ") + listLiteral(kept));
    co_return 0;
}

} // namespace checks
