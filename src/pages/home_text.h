#pragma once

#include "pages/report_text.h"

#include <QDateTime>
#include <QString>

namespace pages {

// The texts of the home page's header. HomeText::time() (the minute rule) is shared with
// the reports and lives with their texts.
namespace HomeText {
// Minutes saved as working days of seven hours, to the nearest half day: "0,5 journée",
// "2 journées".
QString days(qint64 minutes);
// Words as pages of 250 words: "1 page", "1 000 pages".
QString pages(qint64 words);
} // namespace HomeText

namespace HomePage {
// "Bonjour" before 18:00 local time, "Bonsoir" from then on, followed by the name when
// there is one.
QString greeting(const QDateTime &now, const QString &displayName);
} // namespace HomePage

} // namespace pages
