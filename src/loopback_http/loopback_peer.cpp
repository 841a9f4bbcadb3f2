#include "loopback_http/loopback_peer.h"

#include <arpa/inet.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace loopback_http {

bool isLoopbackPeer(const std::string &address)
{
    in_addr v4{};
    if (::inet_pton(AF_INET, address.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, address.c_str(), &v6) != 1)
        return false;
    static constexpr std::array<unsigned char, 16> one{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    if (std::memcmp(v6.s6_addr, one.data(), one.size()) == 0)
        return true;
    static constexpr std::array<unsigned char, 12> mapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(v6.s6_addr, mapped.data(), mapped.size()) == 0 && v6.s6_addr[12] == 127;
}

std::optional<unsigned> peerUid(const ConnectionEnds &ends)
{
    // The kernel's table of this network namespace's TCP sockets lists the peer's socket too,
    // with the peer's end as its local address and ours as its remote one, and the user that
    // made it. Addresses are printed as the 32 bits of `s_addr` as they lie in memory.
    char peer[16] = {};
    char ours[16] = {};
    std::snprintf(peer, sizeof(peer), "%08X:%04X", unsigned(ends.peerAddress), unsigned(ends.peerPort));
    std::snprintf(ours, sizeof(ours), "%08X:%04X", unsigned(ends.localAddress), unsigned(ends.localPort));
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the column titles
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits;
        unsigned uid = 0;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid))
            continue;
        // A socket in TIME_WAIT ("06") no longer belongs to anyone: it shows uid 0.
        if (local == peer && remote == ours && state != "06")
            return uid;
    }
    return std::nullopt;
}

} // namespace loopback_http
