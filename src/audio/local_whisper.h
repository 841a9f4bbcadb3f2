#pragma once

#include <QObject>
#include <QString>

// The on-device speech model as the settings see it: its preparation state, and the two
// requests they make. The engine itself belongs to the transcription chain, which hands its
// instance to the settings page; while there is none, the settings show on-device
// transcription as unavailable.
class LocalWhisper : public QObject {
    Q_OBJECT
public:
    enum class State { Downloading, Failed, Unsupported, Waiting, Loading, Ready };
    Q_ENUM(State)

    using QObject::QObject;

    virtual State state() const = 0;
    // The download's progress, 0 to 1, while downloading.
    virtual double fraction() const = 0;
    // Why it failed, while failed.
    virtual QString message() const = 0;

    // Starts preparing the model; nothing when already under way or ready.
    virtual void start() = 0;
    // Cancels the preparation under way, forgets the model, then starts again.
    virtual void retry() = 0;

Q_SIGNALS:
    void stateChanged();
};
