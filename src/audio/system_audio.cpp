#include "audio/system_audio.h"

#include "audio/audio_log.h"
#include "platform/folder_taken_up.h"
#include "platform/folders.h"
#include "platform/output_mute.h"
#include "platform/private_file.h"
#include "platform/reset_registry.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

using WayBack = SystemAudio::WayBack;

const QString restoreKey = QStringLiteral("muteRestore");

// A folder as the system knows it, whatever its name: which one a watchdog works in.
using FolderIdentity = std::pair<dev_t, ino_t>;

std::optional<FolderIdentity> identityOf(const QString &folder)
{
    struct stat info { };
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return std::nullopt;
    return FolderIdentity{info.st_dev, info.st_ino};
}

// The output this run holds muted, and its way back.
struct Hold {
    QString sink; // empty while this run holds none
    std::unique_ptr<platform::MuteWatchdog> watchdog;
    std::optional<FolderIdentity> markerFolder; // where the marker and the watchdog are
};
Hold hold;

// Watchdogs of outputs whose unmute failed: they give the sound back once this run ends,
// unless a later unmute of their output works first.
std::vector<std::pair<QString, std::unique_ptr<platform::MuteWatchdog>>> unconfirmed;

// What the last mute lacked to have its way back.
WayBack lacked = WayBack::ready;

void forgetOnReset()
{
    // A test's muting is forgotten after it (its output double goes with it).
    platform::resets::record(&hold, [] {
        hold = {};
        unconfirmed.clear();
        lacked = WayBack::ready;
    });
}

bool writeMarker(const QString &path, const QString &sink)
{
    // 0600 from its creation, in place and unsynced: its presence is what counts, at once.
    return !path.isEmpty() && platform::overwritePrivateFile(path, sink.toUtf8());
}

void removeMarker()
{
    const QString path = SystemAudio::markerPath();
    if (!path.isEmpty())
        QFile::remove(path);
}

void forget()
{
    Prefs::standard().remove(restoreKey);
    removeMarker();
}

QString stateFolderAsTold()
{
    return platform::folders::refusedFolderName(platform::folders::statePath());
}

// Said once each time what a mute lacks changes, and shown by the settings.
void noteLack(WayBack lack)
{
    if (lack == lacked)
        return;
    lacked = lack;
    forgetOnReset();
    if (lack != WayBack::ready)
        qCWarning(audioLog).noquote()
            << QStringLiteral("Parlio : son laissé pendant la dictée, ") + SystemAudio::lackWords(lack);
    Q_EMIT MuteWayBackNotice::shared().changed();
}

// The state folder deleted while this run held the output muted, and taken up again: the
// marker went with the old one, and its watchdog works there. Both again in the new one, then
// the old watchdog stands down; until both are there, it stays, and still gives the sound back
// if this run ends.
void takeUpTheWayBack()
{
    if (lacked != WayBack::ready) {
        lacked = WayBack::ready; // the next mute tells whether the new folder takes a marker
        Q_EMIT MuteWayBackNotice::shared().changed();
    }
    if (!SystemAudio::holding())
        return;
    const QString marker = SystemAudio::markerPath();
    const std::optional<FolderIdentity> folder = identityOf(QFileInfo(marker).path());
    if (!folder || folder == hold.markerFolder)
        return; // the mute itself was made there
    if (!writeMarker(marker, hold.sink))
        return;
    std::unique_ptr<platform::MuteWatchdog> watchdog
        = platform::OutputMute::shared().startWatchdog(QCoreApplication::applicationPid(), marker, hold.sink);
    if (!watchdog)
        return;
    std::exchange(hold.watchdog, std::move(watchdog))->standDown();
    hold.markerFolder = folder;
}

// Listens, from the first use on, for the state folder taken up again. The news comes from
// whichever thread looked the folder up.
void followTheStateFolder()
{
    static bool following = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (following || !app)
        return;
    following = true;
    QObject::connect(
        &platform::folders::TakenUp::shared(), &platform::folders::TakenUp::folderTakenUp, app,
        [](platform::folders::TakenUp::Root root) {
            if (root == platform::folders::TakenUp::Root::State)
                takeUpTheWayBack();
        },
        Qt::QueuedConnection);
}

} // namespace

MuteWayBackNotice &MuteWayBackNotice::shared()
{
    static auto *const instance = new MuteWayBackNotice;
    return *instance;
}

QString SystemAudio::markerPath()
{
    const QString folder = platform::folders::stateDir();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/parlio-son-coupe");
}

bool SystemAudio::holding()
{
    return !hold.sink.isEmpty();
}

QString SystemAudio::lackWords(WayBack lack)
{
    switch (lack) {
    case WayBack::ready:
        break;
    case WayBack::noStateFolder:
        return QStringLiteral("aucun dossier d'état où noter comment le rendre : %1 (%2)")
            .arg(stateFolderAsTold(),
                platform::folders::refusalWords(
                    platform::folders::refusalOf(platform::folders::statePath())));
    case WayBack::noMarker:
        return QStringLiteral("marqueur impossible à écrire : %1")
            .arg(platform::folders::knownPath(SystemAudio::markerPath()));
    case WayBack::noWatchdog:
        return QStringLiteral("veilleur impossible à lancer (/bin/sh)");
    }
    return {};
}

SystemAudio::WayBack SystemAudio::wayBack()
{
    followTheStateFolder();
    if (platform::folders::stateDir().isEmpty())
        return WayBack::noStateFolder;
    return lacked == WayBack::noStateFolder ? WayBack::ready : lacked;
}

SystemAudio::Muted SystemAudio::mute()
{
    if (holding())
        return Muted::heldAlready;
    followTheStateFolder();
    platform::OutputMute &output = platform::OutputMute::shared();
    const std::optional<QString> sink = output.defaultSink();
    if (!sink || sink->isEmpty())
        return Muted::noOutput;
    // No switch, or muted by the user: leave it, and never unmute it later.
    const std::optional<bool> muted = output.isMuted(*sink);
    if (!muted)
        return Muted::noSwitch;
    if (*muted)
        return Muted::byTheUser;
    // The way back exists before the output goes silent, or the output is left as it is: a
    // run killed at any moment after the switch leaves a marker for the next launch and a
    // watchdog that unmutes once the run is gone. The watchdog works in the very folder the
    // marker was written in, wherever that folder is moved meanwhile (the platform hands it
    // over open).
    const QString marker = markerPath();
    if (marker.isEmpty()) {
        noteLack(WayBack::noStateFolder);
        return Muted::noWayBack;
    }
    if (!writeMarker(marker, *sink)) {
        noteLack(WayBack::noMarker);
        return Muted::noWayBack;
    }
    std::unique_ptr<platform::MuteWatchdog> watchdog
        = output.startWatchdog(QCoreApplication::applicationPid(), marker, *sink);
    if (!watchdog) {
        QFile::remove(marker);
        noteLack(WayBack::noWatchdog);
        return Muted::noWayBack;
    }
    if (!output.setMuted(*sink, true)) {
        forget();
        watchdog->standDown();
        return Muted::noSwitch;
    }
    hold = Hold{*sink, std::move(watchdog), identityOf(QFileInfo(marker).path())};
    Prefs::standard().setValue(restoreKey, true);
    forgetOnReset();
    noteLack(WayBack::ready);
    return Muted::now;
}

void SystemAudio::restore()
{
    if (!holding())
        return;
    Hold held = std::exchange(hold, Hold{});
    // Without a confirmed unmute the marker stays for the next launch, and the watchdog for
    // this run's end.
    if (!platform::OutputMute::shared().setMuted(held.sink, false)) {
        unconfirmed.emplace_back(held.sink, std::move(held.watchdog));
        return;
    }
    // The marker goes at once: without it, the next launch does not touch the output. Then
    // the watchdog ends (a run killed in between only has it unmute once more). The setting
    // beside the marker only says "look for the marker", so a run that dies before its file
    // is rewritten leaves nothing wrong; the file's synced rewrite (~10 ms) is done off this
    // thread, which a dictation's text is waiting for.
    removeMarker();
    held.watchdog->standDown();
    for (auto &[sink, watchdog] : unconfirmed) {
        if (sink == held.sink)
            watchdog->standDown();
    }
    std::erase_if(unconfirmed, [&](const auto &left) { return left.first == held.sink; });
    Prefs::standard().removeInBackground(restoreKey);
}

void SystemAudio::restoreAfterCrash()
{
    followTheStateFolder();
    const QString path = markerPath();
    // No state folder: whether a marker is left cannot be known. The setting stays for a
    // launch that can look.
    if (path.isEmpty())
        return;
    QFile marker(path);
    // No marker: nothing was muted, or the watchdog or the run itself unmuted the output,
    // which is left alone. (A marker deleted with its folder went with a run whose watchdog
    // unmutes all the same.) The marker alone decides: a run killed right after writing it
    // may not have written the setting yet.
    if (!marker.open(QIODevice::ReadOnly)) {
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
    platform::resets::forget(&hold);
    hold = {};
    unconfirmed.clear();
    lacked = WayBack::ready;
}
