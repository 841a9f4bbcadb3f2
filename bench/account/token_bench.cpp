/*
 * Measures how fast Account::relayToken hands out a relay token against a scripted fake backend
 * whose token endpoint always answers 200 with a one-hour token. The SignedIn fixture wires a fake
 * server, a manual clock and a fake secret store into a SessionStore and an Account, points
 * Backend at the fake server, scripts the answer, then starts the account and waits for a login.
 * One benchmark asks while the token is fresh and reports the token requests made beyond that
 * login; the other moves the clock near expiry, fires a burst of concurrent callers and reports
 * token requests per burst.
 */
#include "account/account.h"
#include "account/backend.h"
#include "account/session_store.h"

#include "fakes/fake_backend.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_secret_store.h"

#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <vector>

#include <qcorotask.h>

namespace {

fakes::ScriptedAnswer tokens(const QString &access)
{
    return fakes::ScriptedAnswer::json(200,
        QJsonObject{{QStringLiteral("access_token"), access},
            {QStringLiteral("refresh_token"), QStringLiteral("R")}, {QStringLiteral("expires_in"), 3600}});
}

struct SignedIn {
    fakes::FakeBackend server;
    fakes::ManualClock clock;
    fakes::FakeSecretStore secrets;
    SessionStore store{&secrets};
    Account account{&store, &clock};

    SignedIn()
    {
        Backend::configure({server.url(), QByteArrayLiteral("k")});
        server.setAnswer(QStringLiteral("auth/v1/token"), tokens(QStringLiteral("A")));
        account.start();
        QCoro::waitFor(account.login(QStringLiteral("ana@example.org"), QStringLiteral("pw")));
    }
};

// A token with more than 60 s to live: handed out with no request at all.
void BM_TokenStillGood(benchmark::State &state)
{
    SignedIn fixture;
    for (auto _ : state) {
        auto token = QCoro::waitFor(fixture.account.relayToken(false));
        benchmark::DoNotOptimize(token);
    }
    // Subtracting 1 removes the request made by the fixture's login.
    state.counters["requests"] = fixture.server.count(QStringLiteral("auth/v1/token")) - 1;
}
BENCHMARK(BM_TokenStillGood);

// `callers` ask at the same moment, 30 s before expiry: one refresh serves them all.
void BM_BurstAroundExpiry(benchmark::State &state)
{
    SignedIn fixture;
    // Drops the login request so the final count holds only requests made by the bursts.
    fixture.server.clearRequests();
    for (auto _ : state) {
        // With expires_in at 3600, a 3570 s step leaves 30 s on a token issued at the current
        // clock time.
        fixture.clock.advance(3570);
        std::vector<QCoro::Task<std::optional<QString>>> callers;
        // Every task is created before any is awaited, so all callers are pending at once.
        for (int i = 0; i < state.range(0); ++i)
            callers.push_back(fixture.account.relayToken(false));
        for (auto &caller : callers)
            benchmark::DoNotOptimize(QCoro::waitFor(caller));
    }
    // For example, 10 iterations that made 10 token requests report 1.0.
    state.counters["requests_per_burst"] = benchmark::Counter(
        fixture.server.count(QStringLiteral("auth/v1/token")) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BurstAroundExpiry)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
