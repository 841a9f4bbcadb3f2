#include "app/model/overlay_model.h"

OverlayModel::OverlayModel(QObject *parent)
    : QObject(parent)
{
}

void OverlayModel::setPhase(const Phase &phase)
{
    if (phase == phase_)
        return;
    phase_ = phase;
    Q_EMIT phaseChanged(phase_);
}

void OverlayModel::setLevel(double level)
{
    if (level == level_)
        return;
    level_ = level;
    Q_EMIT levelChanged(level_);
}
