#include "audio/system_audio.h"

#include "platform/folders.h"
#include "platform/output_mute.h"
#include "platform/private_file.h"
#include "platform/reset_registry.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QCoreApplication>
#include <QFile>

namespace {

const QString restoreKey = QStringLiteral("muteRestore");

// The output this run muted; empty while it holds none.
QString mutedSink;

void writeMarker(const QString &path, const QString &sink)
{
    if (path.isEmpty())
        return;
    // 0600 from its creation, in place and unsynced: its presence is what counts, at once.
    platform::overwritePrivateFile(path, sink.toUtf8());
}

void forget()
{
    Prefs::standard().remove(restoreKey);
    const QString path = SystemAudio::markerPath();
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace

QString SystemAudio::markerPath()
{
    const QString folder = platform::folders::stateDir();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/parlio-son-coupe");
}

bool SystemAudio::holding()
{
    return !mutedSink.isEmpty();
}

void SystemAudio::mute()
{
    if (holding())
        return;
    platform::OutputMute &output = platform::OutputMute::shared();
    const std::optional<QString> sink = output.defaultSink();
    if (!sink || sink->isEmpty())
        return;
    // No switch, or muted by the user: leave it, and never unmute it later.
    const std::optional<bool> muted = output.isMuted(*sink);
    if (!muted || *muted)
        return;
    // The way back exists before the output goes silent: a run killed at any moment after
    // the switch leaves a marker that its watchdog or the next launch acts on.
    // The watchdog looks for the marker in the very folder it was written in, wherever that
    // folder is moved meanwhile (the platform hands it over open).
    const QString marker = markerPath();
    writeMarker(marker, *sink);
    output.startWatchdog(QCoreApplication::applicationPid(), marker, *sink);
    if (!output.setMuted(*sink, true)) {
        forget(); // the watchdog ends once it sees the marker gone
        return;
    }
    mutedSink = *sink;
    Prefs::standard().setValue(restoreKey, true);
    // A test's muting is forgotten after it (its output double goes with it).
    platform::resets::record(&mutedSink, [] { mutedSink.clear(); });
}

void SystemAudio::restore()
{
    if (!holding())
        return;
    const QString sink = std::exchange(mutedSink, QString());
    // Without a confirmed unmute the marker stays, for the watchdog once this run ends or
    // for the next launch.
    if (!platform::OutputMute::shared().setMuted(sink, false))
        return;
    // The marker goes at once: without it, neither the watchdog nor the next launch touches
    // the output. The setting beside it only says "look for the marker", so a run that dies
    // before its file is rewritten leaves nothing wrong; the file's synced rewrite (~10 ms)
    // is done off this thread, which a dictation's text is waiting for.
    const QString path = markerPath();
    if (!path.isEmpty())
        QFile::remove(path);
    Prefs::standard().removeInBackground(restoreKey);
}

void SystemAudio::restoreAfterCrash()
{
    const QString path = markerPath();
    QFile marker(path);
    // No marker: nothing was muted, or the watchdog or the run itself unmuted the output,
    // which is left alone. The marker alone decides: a run killed right after writing it
    // may not have written the setting yet.
    if (path.isEmpty() || !marker.open(QIODevice::ReadOnly)) {
        if (Prefs::standard().contains(restoreKey))
            Prefs::standard().remove(restoreKey);
        return;
    }
    QString sink = QString::fromUtf8(marker.readAll()).trimmed();
    marker.close();
    platform::OutputMute &output = platform::OutputMute::shared();
    // A marker without a name cannot say which output: the default is the best guess.
    if (sink.isEmpty())
        sink = output.defaultSink().value_or(QString());
    // An unmute that did not happen (no sound server yet, say) is tried again next launch.
    if (!sink.isEmpty() && output.setMuted(sink, false))
        forget();
}

void SystemAudio::resetForTesting()
{
    platform::resets::forget(&mutedSink);
    mutedSink.clear();
}
