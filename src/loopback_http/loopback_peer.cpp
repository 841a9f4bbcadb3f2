#include "loopback_http/loopback_peer.h"

#include <arpa/inet.h>

#include <array>
#include <cstring>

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

} // namespace loopback_http
