#pragma once

#include "audio/relay/relay.h"

#include <QString>

// How the checks print the relay client's results: the failure's case name with its status
// in parentheses when it has one ("notConnected", "service(502)"), and a decoded answer as
// success("…") or failure(…).
namespace checks {

QString failureName(const RelayFailure &failure);
QString decodedForm(const Relay::Result<QString> &result);

} // namespace checks
