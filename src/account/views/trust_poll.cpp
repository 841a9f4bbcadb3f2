/*
 * Starts the 2 s timer lazily: connectNotify reacts to the first connection to tick and announces
 * running.
 */
#include "account/views/trust_poll.h"

#include <QMetaMethod>

TrustPoll::TrustPoll(QObject *parent)
    : QObject(parent)
{
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &TrustPoll::tick);
}

void TrustPoll::connectNotify(const QMetaMethod &signal)
{
    // Later connections find the timer active and change nothing.
    if (signal != QMetaMethod::fromSignal(&TrustPoll::tick) || timer_.isActive())
        return;
    timer_.start();
    Q_EMIT runningChanged();
}
