#pragma once

#include <QUrl>

namespace platform {

// Addresses the program may send requests to: HTTPS anywhere, plain HTTP only to this
// machine (loopback addresses and "localhost"), which is what local test servers use.
bool isSecureAddress(const QUrl &url);

} // namespace platform
