#pragma once

#include <QString>
#include <QStringList>

// The string literals of a source text, comments left out: C++ double-quoted literals, or for
// QML both double- and single-quoted ones. Escapes are kept as written.
QStringList cppStringLiterals(const QString &source);
QStringList qmlStringLiterals(const QString &source);
