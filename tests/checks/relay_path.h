#pragma once

#include <QString>

namespace checks_test {

// Where the program posts its relay requests on the backend (relative to the backend's URL).
inline const QString relayPath = QStringLiteral("functions/v1/nimbo-ia");

} // namespace checks_test
