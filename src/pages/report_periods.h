#pragma once

#include "hub/types/report_period.h"

#include <QDate>

namespace pages::report_periods {

// The first day of the period of kind `period` that contains `day` (weeks start on Monday).
QDate start(QDate day, hub::ReportPeriod period);
// `day` moved by `n` units of the period's kind. Periods start on a first day, so adding
// whole days, months or years to their dates carries into the larger units exactly.
QDate step(QDate day, hub::ReportPeriod period, int n);

} // namespace pages::report_periods
