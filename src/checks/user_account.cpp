/*
 * Starts the shared account, then checks its state every 250 ms, at most 40 times, and returns
 * once it stops being checking.
 */
#include "checks/user_account.h"

#include "account/account.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace checks {

QCoro::Task<> startUserAccount()
{
    Account &account = Account::shared();
    account.start();
    for (int i = 0; i < 40 && account.state().kind == AccountState::Kind::checking; ++i)
        co_await QCoro::sleepFor(std::chrono::milliseconds(250));
}

} // namespace checks
