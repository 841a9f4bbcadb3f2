#include "meeting/call_apps.h"

#include "platform/running_app.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <initializer_list>

namespace {

// The Linux names of each application: what the sound server reports of its recording
// stream. `application.process.binary` is the name of the executable the process runs
// (libpulse reads /proc/self/exe), so a browser's or an Electron application's audio process
// carries the name of its main executable, never that of a launcher script; inside a Flatpak
// or a Snap it is the program inside the sandbox, and PipeWire records the Flatpak id or the
// Snap name beside it, which then decides alone. Where each name comes from:
//   packages: Debian's chromium (/usr/lib/chromium/chromium), firefox-esr
//   (/usr/lib/firefox-esr/firefox-esr) and telegram-desktop (/usr/bin/telegram-desktop);
//   the vendors' packages: /opt/google/chrome/chrome, /opt/brave.com/brave/brave,
//   /opt/microsoft/msedge/msedge, /usr/lib/x86_64-linux-gnu/opera/opera, /opt/zoom/zoom,
//   /usr/lib/slack/slack, /opt/Signal/signal-desktop, /usr/share/discord/Discord,
//   /usr/share/skypeforlinux/skypeforlinux, /opt/teams-for-linux/teams-for-linux,
//   /opt/Webex/bin/CiscoCollabHost, Mozilla's /usr/lib/firefox/firefox (older builds
//   firefox-bin), Telegram's own build "Telegram", Ubuntu's older chromium-browser, the
//   retired Microsoft Teams client /usr/share/teams/teams;
//   Flathub ids, whose manifests run those same executables; Snap names, which PipeWire
//   records as the sandbox's id (the name in the snap's AppArmor label).
// A launcher's name (google-chrome, brave-browser, microsoft-edge) is never an audio
// process's, but it names the desktop entry the offer's icon is looked up by. Chromium's
// Flatpak and Snap run an executable named "chrome": on a PulseAudio without PipeWire, which
// records no sandbox, they are offered as Google Chrome.
QList<CallAppEntry> knownEntries()
{
    const auto entry
        = [](const char *id, const char *name, std::initializer_list<const char *> aliases = {}) {
              QStringList names;
              for (const char *alias : aliases)
                  names.append(QString::fromLatin1(alias));
              return CallAppEntry{QString::fromLatin1(id), QString::fromUtf8(name), std::move(names)};
          };
    return {
        entry("com.hnc.discord", "Discord", {"discord", "com.discordapp.discord"}),
        entry("us.zoom.xos", "Zoom", {"zoom", "us.zoom.zoom", "zoom-client"}),
        entry("com.microsoft.teams", "Microsoft Teams",
            {"teams", "teams-for-linux", "com.github.ismaelmartinez.teams_for_linux"}),
        entry("com.apple.facetime", "FaceTime"),
        entry("net.whatsapp.whatsapp", "WhatsApp"),
        entry("desktop.whatsapp", "WhatsApp"),
        entry("com.tinyspeck.slackmacgap", "Slack", {"slack", "com.slack.slack"}),
        entry("com.skype.skype", "Skype", {"skypeforlinux", "com.skype.client", "skype"}),
        entry("com.cisco.webexmeetingsapp", "Webex", {"ciscocollabhost"}),
        entry("ru.keepcoder.telegram", "Telegram", {"telegram-desktop", "org.telegram.desktop", "telegram"}),
        entry("org.whispersystems.signal-desktop", "Signal", {"signal-desktop", "org.signal.signal"}),
        entry("com.google.chrome", "Google Chrome", {"chrome", "google-chrome"}),
        entry("company.thebrowser.browser", "Arc"),
        entry("com.apple.safari", "Safari"),
        entry("com.apple.webkit", "Safari"),
        entry("org.mozilla.firefox", "Firefox", {"firefox", "firefox-bin", "firefox-esr"}),
        entry("com.operasoftware.opera", "Opera", {"opera", "com.opera.opera"}),
        entry("com.brave.browser", "Brave", {"brave", "brave-browser"}),
        entry("com.microsoft.edgemac", "Microsoft Edge", {"msedge", "microsoft-edge", "com.microsoft.edge"}),
        entry("org.chromium.chromium", "Chromium", {"chromium", "chromium-browser"}),
    };
}

QList<platform::RecordingStream> currentStreams()
{
    return platform::RecordingStreams::shared().current();
}

qint64 ownPid()
{
    return QCoreApplication::applicationPid();
}

} // namespace

CallTable::CallTable(QList<CallAppEntry> entries)
    : entries_(std::move(entries))
{
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        byAlias_.insert(entries_[i].id.toLower(), i);
        for (const QString &alias : std::as_const(entries_[i].aliases))
            byAlias_.insert(alias.toLower(), i);
    }
}

const CallTable &CallTable::known()
{
    static const CallTable table(knownEntries());
    return table;
}

const CallAppEntry *CallTable::entryOf(const platform::RecordingStream &stream) const
{
    // A sandbox's id is recorded by the sound server; the executable's name only by the
    // client, and inside a sandbox it names the sandbox's own program.
    const QString &name = stream.sandboxId.isEmpty() ? stream.binary : stream.sandboxId;
    if (name.isEmpty())
        return nullptr;
    const auto found = byAlias_.constFind(name.toLower());
    return found == byAlias_.cend() ? nullptr : &entries_[*found];
}

const CallAppEntry *CallTable::entryWithId(const QString &id) const
{
    for (const CallAppEntry &entry : entries_) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

QList<CallApp> CallApps::recording(
    const QList<platform::RecordingStream> &streams, const CallTable &table, qint64 ownPid, Options options)
{
    QList<CallApp> apps;
    for (const platform::RecordingStream &stream : streams) {
        // Our own streams (the meeting's microphone and the other side's monitor included)
        // are never a call.
        if (stream.fromMonitor || (stream.corked && !options.corkedCount) || stream.pid == ownPid)
            continue;
        const CallAppEntry *entry = table.entryOf(stream);
        if (!entry)
            continue;
        const bool named = std::any_of(
            apps.cbegin(), apps.cend(), [entry](const CallApp &app) { return app.name == entry->name; });
        if (!named)
            apps.append({entry->id, entry->name});
    }
    return apps;
}

QList<CallApp> CallApps::usingMic()
{
    return recording(currentStreams(), CallTable::known(), ownPid(), {});
}

QList<CallApp> CallApps::holdingMic()
{
    return recording(currentStreams(), CallTable::known(), ownPid(), {.corkedCount = true});
}

QString CallApps::path(const QString &id)
{
    return path(id, currentStreams(), CallTable::known());
}

QString CallApps::path(
    const QString &id, const QList<platform::RecordingStream> &streams, const CallTable &table)
{
    const CallAppEntry *wanted = table.entryWithId(id);
    if (!wanted)
        return {};
    platform::AppIdentity &identity = platform::AppIdentity::shared();
    for (const platform::RecordingStream &stream : streams) {
        if (table.entryOf(stream) != wanted || stream.pid == ownPid())
            continue;
        QStringList names{stream.sandboxId.isEmpty() ? stream.binary : stream.sandboxId};
        names.append(names.constFirst().toLower());
        names.append(wanted->aliases);
        if (QString desktopFile = identity.desktopFileFor(names); !desktopFile.isEmpty())
            return desktopFile;
        // A sandbox's process number names some other process of this machine. Outside
        // one, the number is taken only when its executable bears the name the stream gave.
        if (!stream.sandboxId.isEmpty())
            continue;
        const QString executable = identity.executable(stream.pid);
        if (!executable.isEmpty() && QFileInfo(executable).fileName() == stream.binary)
            return executable;
    }
    return {};
}

QString CallApps::iconPath(const QString &name, const QString &running)
{
    if (!running.isEmpty())
        return running;
    for (const CallAppEntry &entry : CallTable::known().entries()) {
        if (entry.name != name)
            continue;
        if (QString found = path(entry.id); !found.isEmpty())
            return found;
    }
    return platform::AppIdentity::shared().desktopFileNamed(name);
}
