/*
 * Implements a Local's take-once start: only the first setInitial counts, calling a function value
 * and logging a returned error, while setValue overwrites and announces without comparing.
 */
#include "look/local.h"
#include "look/look_log.h"

#include <QLoggingCategory>

namespace look {

namespace {
}

Local::Local(QObject *parent)
    : QObject(parent)
{
}

void Local::setInitial(const QJSValue &initial)
{
    if (started_)
        return; // taken once: a binding's later re-evaluations change nothing
    // Set before the call, so an initial reassigned while the function runs is ignored too.
    started_ = true;
    initial_ = initial;
    QJSValue start = initial;
    if (initial.isCallable()) {
        start = initial.call();
        if (start.isError())
            qCWarning(lookLog).noquote() << "Parlio : Local:" << start.toString();
    }
    // After an error the value is an invalid QVariant, which QML reads as undefined.
    value_ = start.isError() ? QVariant() : start.toVariant();
    Q_EMIT valueChanged();
}

void Local::setValue(const QVariant &value)
{
    value_ = value;
    Q_EMIT valueChanged();
}

} // namespace look
