#pragma once

#include "app/model/overlay_model.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace look {

// The voice-level feed: mirrors the floating pill's voice level, tells whether a dictation
// is listening, and counts each time the pill turns to its done phase (playing the "done"
// interface sound each time; the sounds stay silent while the theme asks for still frames
// or the user turned them off). The home page's mascot reacts to it. One shared instance for the whole
// run, fed once at launch by follow(); main thread only.
//
// In QML this is the singleton `VoicePulse` (level, listening, bounce).
class VoicePulse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    Q_PROPERTY(bool listening READ listening NOTIFY listeningChanged)
    Q_PROPERTY(int bounce READ bounce NOTIFY bounceChanged)

public:
    // No default argument: Qt 6.4 would then build a fresh singleton per QML engine instead
    // of calling create().
    explicit VoicePulse(QObject *parent);

    // The shared feed, made on first use; a test or the screen generator may install its own.
    static VoicePulse &shared();
    static void install(std::unique_ptr<VoicePulse> pulse);
    // The QML singleton factory: every engine gets the shared feed.
    static VoicePulse *create(QQmlEngine *, QJSEngine *);

    // Follows the pill's level and phase from now on. Values arrive on the next turns of the
    // event loop, the current ones first; a phase reported twice in a row counts once.
    void follow(OverlayModel &overlay);

    double level() const { return level_; }
    bool listening() const { return listening_; }
    // How many times the pill has turned to done since the feed was made; only grows.
    int bounce() const { return bounce_; }

Q_SIGNALS:
    void levelChanged();
    void listeningChanged();
    void bounceChanged();

private:
    void takeLevel(double level);
    void takePhase(const OverlayPhase &phase);

    double level_ = 0;
    bool listening_ = false;
    int bounce_ = 0;
    std::optional<OverlayPhase> lastPhase_;
    QList<QMetaObject::Connection> bag_;
};

} // namespace look
