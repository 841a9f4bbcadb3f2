#pragma once

#include "store/dictation.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace platform {
class RecordingPlayer;
class RecordingPlayback;
} // namespace platform

// The one player of kept recordings: at most one dictation's recording plays at a time, and
// every play button follows `playing`. Main thread.
class Player : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The id (upper-case UUID text) of the dictation whose recording plays; empty when none.
    Q_PROPERTY(QString playing READ playingText NOTIFY playingChanged)

public:
    explicit Player(platform::RecordingPlayer &output, QObject *parent = nullptr);
    ~Player() override;

    // Made on first use with the shared recording player; a test may install its own first.
    static Player &shared();
    static void install(std::unique_ptr<Player> player);
    static Player *create(QQmlEngine *, QJSEngine *);

    std::optional<QUuid> playing() const { return playing_; }
    QString playingText() const;

    // Stops `d`'s recording when it is the one playing; otherwise stops whatever plays and
    // starts `d`'s kept recording, when it has one that opens.
    void toggle(const Dictation &d);
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void playingChanged();

private:
    void setPlaying(std::optional<QUuid> id);
    // The recording ended by itself. The finished playback stays held until the next
    // toggle or stop.
    void finished();

    platform::RecordingPlayer &output_;
    std::unique_ptr<platform::RecordingPlayback> playback_;
    std::optional<QUuid> playing_;
};
