#pragma once

#include "loopback_http/http_exchange.h"

#include <optional>
#include <string>

namespace loopback_http {

// True for an address of this machine's loopback: 127.0.0.0/8, ::1, and 127.0.0.0/8 written
// as an IPv4-mapped IPv6 address. Anything else, or text that is not an address, is false.
bool isLoopbackPeer(const std::string &address);

// The user id of the process that made the peer's end of a loopback connection, found in the
// kernel's socket table; none when that end is no longer there (the peer has gone).
std::optional<unsigned> peerUid(const ConnectionEnds &ends);

} // namespace loopback_http
