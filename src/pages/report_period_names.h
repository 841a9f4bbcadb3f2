#pragma once

#include "hub/types/report_period.h"

#include <QList>
#include <QString>

#include <optional>

namespace pages {

// The text form of a report period ("day", "week", "month", "year"), which the period
// picker uses as its values.
QString rawValue(hub::ReportPeriod period);
// The period named by `raw`; none for any other text (case matters).
std::optional<hub::ReportPeriod> periodFromRaw(const QString &raw);
// Every period, in the order of the picker.
QList<hub::ReportPeriod> allPeriods();

} // namespace pages
