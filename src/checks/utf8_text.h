#pragma once

#include <QString>

namespace checks {

// The demo data and screen captions are French literals in UTF-8 source; QT_NO_CAST_FROM_ASCII
// wants each conversion spelled out, and this is the one spelling the console checks share.
inline QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace checks
