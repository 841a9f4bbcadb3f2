#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace hub {

// The meta-object namespace lets QML read the periods as ReportPeriod.Day, … .
namespace periods {
Q_NAMESPACE
QML_NAMED_ELEMENT(ReportPeriod)

// The span of one report. The hub's navigation state names the report it shows by one of
// these; the report pages compute its figures.
enum class ReportPeriod {
    Day,
    Week,
    Month,
    Year,
};
Q_ENUM_NS(ReportPeriod)
} // namespace periods

using ReportPeriod = periods::ReportPeriod;

} // namespace hub
