#include "meeting/call_apps.h"

#include "platform/running_app.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

// Linux names are listed only where a package shows them: Debian's chromium
// (/usr/lib/chromium/chromium, chromium.desktop), firefox-esr
// (/usr/lib/firefox-esr/firefox-esr, firefox-esr.desktop) and telegram-desktop
// (/usr/bin/telegram-desktop, org.telegram.desktop.desktop). Discord's own package runs
// /usr/share/discord/Discord. Flathub ids that equal an id of the table (Firefox, Chrome,
// Brave) match through the id itself.
QList<CallAppEntry> knownEntries()
{
    const auto entry = [](const char *id, const char *name, QStringList aliases = {}) {
        return CallAppEntry{QString::fromLatin1(id), QString::fromUtf8(name), std::move(aliases)};
    };
    return {
        entry("com.hnc.discord", "Discord", {QStringLiteral("discord")}),
        entry("us.zoom.xos", "Zoom"),
        entry("com.microsoft.teams", "Microsoft Teams"),
        entry("com.apple.facetime", "FaceTime"),
        entry("net.whatsapp.whatsapp", "WhatsApp"),
        entry("desktop.whatsapp", "WhatsApp"),
        entry("com.tinyspeck.slackmacgap", "Slack"),
        entry("com.skype.skype", "Skype"),
        entry("com.cisco.webexmeetingsapp", "Webex"),
        entry("ru.keepcoder.telegram", "Telegram",
            {QStringLiteral("telegram-desktop"), QStringLiteral("org.telegram.desktop")}),
        entry("org.whispersystems.signal-desktop", "Signal"),
        entry("com.google.chrome", "Google Chrome"),
        entry("company.thebrowser.browser", "Arc"),
        entry("com.apple.safari", "Safari"),
        entry("com.apple.webkit", "Safari"),
        entry("org.mozilla.firefox", "Firefox", {QStringLiteral("firefox-esr")}),
        entry("com.operasoftware.opera", "Opera"),
        entry("com.brave.browser", "Brave"),
        entry("com.microsoft.edgemac", "Microsoft Edge"),
        entry("org.chromium.chromium", "Chromium", {QStringLiteral("chromium")}),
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
