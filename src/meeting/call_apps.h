#pragma once

#include "platform/recording_streams.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One call application or browser that call detection knows.
struct CallAppEntry {
    QString id; // the key call detection's memory and the meeting controller use
    QString name; // what the user reads
    // Lower case, compared whole: the Flatpak or Snap ids and the executable names the
    // application runs under. The id itself counts as one.
    QStringList aliases;
};

// A known application found recording the microphone.
struct CallApp {
    QString id;
    QString name;
    friend bool operator==(const CallApp &, const CallApp &) = default;
};

// A table of call applications and the look-up from a record stream to its entry.
class CallTable {
public:
    explicit CallTable(QList<CallAppEntry> entries);

    // The applications Parlio watches for.
    static const CallTable &known();

    const QList<CallAppEntry> &entries() const { return entries_; }
    // The entry of the application that owns `stream`: by the sandbox's id when the stream
    // comes from a sandbox, else by its executable's name; null when it is no known one.
    const CallAppEntry *entryOf(const platform::RecordingStream &stream) const;
    const CallAppEntry *entryWithId(const QString &id) const;

private:
    QList<CallAppEntry> entries_;
    QHash<QString, qsizetype> byAlias_;
};

// Which known call applications use the microphone, where they are installed and where
// their icons come from. Reads the record streams the sound server last listed, so it
// never waits: the meeting controller asks on the main thread at every poll.
class CallApps {
public:
    CallApps() = delete;

    // The known applications recording a microphone now (not an output's monitor, not
    // corked, not this process), one per name, in the sound server's order. Empty when the
    // server is not reached.
    static QList<CallApp> usingMic();
    // The same, counting corked streams too: an application that pauses its capture while
    // the user mutes themselves is still in its call.
    static QList<CallApp> holdingMic();

    struct Options {
        bool corkedCount = false;
    };
    static QList<CallApp> recording(const QList<platform::RecordingStream> &streams, const CallTable &table,
        qint64 ownPid, Options options);

    // The desktop file of the running application `id`, else the executable of a process of
    // it that runs outside a sandbox; empty when it does not run or nothing is found. Never
    // taken from what a stream says of itself.
    static QString path(const QString &id);
    static QString path(
        const QString &id, const QList<platform::RecordingStream> &streams, const CallTable &table);
    // `running` when it is not empty; else the path of a running application called `name`,
    // else the installed desktop entry of that name; empty when none.
    static QString iconPath(const QString &name, const QString &running);
};
