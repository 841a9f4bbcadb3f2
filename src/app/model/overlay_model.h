#pragma once

#include "app/model/overlay_phase.h"

#include <QObject>

// The floating pill's state: one instance for the whole run, used on the main thread. Every
// change of `level` and `phase` is announced with the new value, so followers can take it
// over a queued connection.
class OverlayModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(OverlayPhase phase READ phase WRITE setPhase NOTIFY phaseChanged)
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)

public:
    using Phase = OverlayPhase;

    explicit OverlayModel(QObject *parent = nullptr);

    Phase phase() const { return phase_; }
    // Setting a phase equal to the current one announces nothing.
    void setPhase(const Phase &phase);

    // The voice level while recording, 0 to 1.
    double level() const { return level_; }
    void setLevel(double level);

Q_SIGNALS:
    void phaseChanged(const OverlayPhase &phase);
    void levelChanged(double level);

private:
    Phase phase_;
    double level_ = 0;
};
