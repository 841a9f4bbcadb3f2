#pragma once

#include <QCoro/QCoroTask>

namespace checks {

// Starts the user's account as the application does at launch, and waits (at most 10 s,
// the main loop turning) until its stored session has been examined, so that the relay
// calls of the check that follows carry the user's token. Signed out, it returns at once.
QCoro::Task<> startUserAccount();

} // namespace checks
