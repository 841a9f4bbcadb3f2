#pragma once

#include "platform/clock.h"

#include <QJsonDocument>
#include <QString>

namespace localbackend {

// The JSON document kept at `path`, of the shape asked (an array or an object); an empty
// document when the file is absent or empty. A file that is there but damaged is set aside
// as "<name>-illisible-<seconds>.json" beside it, with a log line, and reads as empty: the
// next write then starts a new file instead of replacing what could not be read.
enum class JsonShape { Array, Object };
QJsonDocument readStoredJson(const QString &path, JsonShape shape, const platform::Clock &clock);

} // namespace localbackend
