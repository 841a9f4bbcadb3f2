#pragma once

#include <string>

namespace loopback_http {

// True for an address of this machine's loopback: 127.0.0.0/8, ::1, and 127.0.0.0/8 written
// as an IPv4-mapped IPv6 address. Anything else, or text that is not an address, is false.
bool isLoopbackPeer(const std::string &address);

} // namespace loopback_http
