#pragma once

#include "look/wav.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace look {

// Short interface sounds, synthesised in memory (wav.h) and played through the shared
// platform::SoundOutput: one prepared player per sound name, made on the name's first play
// and kept for the run. Silent while Theme::frozen(), while "interfaceSounds" is off and
// while held back (a meeting records what the computer plays, and Parlio's own sounds must
// not reach it). Main thread only.
//
// QML: the singleton `Sounds` with `Sounds.play("tick")` / `Sounds.play("done")`.
class Sounds : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // The notes of the two named sounds.
    static const QList<Note> &tick();
    static const QList<Note> &done();

    // Plays `name`, built from `notes` the first time the name is played; later calls
    // reuse that first sound and restart it from the beginning.
    static void play(const QString &name, const QList<Note> &notes);
    // "tick" or "done" with their own notes; other names are ignored.
    Q_INVOKABLE void play(const QString &name);

    // Holds every sound back, or lets them play again. Held back, play() starts nothing.
    static void holdBack(bool held);
    static bool heldBack();

    // Whether a player exists for `name`.
    static bool hasPlayer(const QString &name);
    // Forgets every player. Tests only.
    static void resetForTesting();
};

} // namespace look
