#include "platform/running_app.h"

#include "platform/desktop_entry.h"
#include "platform/shared_slot.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace platform {

namespace {

SharedSlot<AppIdentity> appIdentitySlot;

// The words an Exec line runs, past an "env" prefix and its assignments: the program first.
QStringList commandOf(const QString &exec)
{
    QStringList words = exec.split(u' ', Qt::SkipEmptyParts);
    for (QString &word : words)
        word.remove(u'"');
    if (!words.isEmpty() && QFileInfo(words.front()).fileName() == u"env") {
        words.removeFirst();
        while (!words.isEmpty() && words.front().contains(u'='))
            words.removeFirst();
    }
    return words;
}

// How well an entry stands for a window found only by its program, by id or by the end of a
// reverse-domain id: an entry the menus show beats a hidden one, and one that runs the program
// plainly beats one that passes it options (one program often has a main entry and others for
// its settings or a mode: "mousepad %U" and "mousepad --preferences").
int standing(const QHash<QString, QString> &group)
{
    const bool shown = !platform::desktop_entry::isTrue(group.value(QStringLiteral("NoDisplay")));
    const QStringList command = commandOf(group.value(QStringLiteral("Exec")));
    const bool plain = std::none_of(command.cbegin() + std::min<qsizetype>(1, command.size()), command.cend(),
        [](const QString &word) { return word.startsWith(u'-'); });
    return (shown ? 2 : 0) + (plain ? 1 : 0);
}

} // namespace

AppIdentity::AppIdentity(QStringList applicationDirs)
    : applicationDirs_(std::move(applicationDirs))
{
    if (applicationDirs_.isEmpty())
        applicationDirs_ = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

AppIdentity &AppIdentity::shared()
{
    return appIdentitySlot.get([] { return std::make_unique<AppIdentity>(); });
}

void AppIdentity::install(std::unique_ptr<AppIdentity> identity)
{
    appIdentitySlot.install(std::move(identity));
}

QString AppIdentity::executableOf(qint64 pid) const
{
    if (pid <= 0)
        return {};
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

// Reads every desktop entry once: the folders come in priority order and the first entry
// of an id wins, as the desktop itself does.
void AppIdentity::index()
{
    indexed_ = true;
    for (qsizetype folder = 0; folder < applicationDirs_.size(); ++folder) {
        const QString &dir = applicationDirs_[folder];
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const auto group = desktop_entry::readMainGroup(path);
            if (!group || group->value(QStringLiteral("Type")) != u"Application")
                continue;
            // Entries in sub-folders have ids joined with "-" (kde4/foo.desktop is kde4-foo).
            QString id = QDir(dir).relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace(u'/', u'-');
            const Entry entry{
                id.toLower(), group->value(QStringLiteral("Name")), path, standing(*group), folder};
            if (byId_.contains(entry.id))
                continue; // hidden by the same id in a folder of higher priority
            byId_.insert(entry.id, entry);
            if (!entry.name.isEmpty() && !byName_.contains(entry.name))
                byName_.insert(entry.name, entry);
            // "org.xfce.mousepad" stands for the window of class "mousepad".
            if (const qsizetype dot = entry.id.lastIndexOf(u'.'); dot >= 0)
                offer(byIdEnd_, entry.id.mid(dot + 1), entry);
            if (const QString wmClass = group->value(QStringLiteral("StartupWMClass")); !wmClass.isEmpty())
                offer(byWmClass_, wmClass.toLower(), entry);
            for (const QString &key : {QStringLiteral("TryExec"), QStringLiteral("Exec")}) {
                const QStringList command = commandOf(group->value(key));
                if (const QString program
                    = command.isEmpty() ? QString() : QFileInfo(command.front()).fileName();
                    !program.isEmpty())
                    offer(byProgram_, program, entry);
            }
        }
    }
}

// Keeps the entry that stands best for `key`; between equals, the one met first (a folder of
// higher priority), else the smaller id, so the choice never depends on the folder's order.
void AppIdentity::offer(QHash<QString, Entry> &entries, const QString &key, const Entry &entry)
{
    const auto found = entries.constFind(key);
    if (found == entries.cend() || entry.standing > found->standing
        || (entry.standing == found->standing && entry.folder == found->folder && entry.id < found->id))
        entries.insert(key, entry);
}

std::optional<AppIdentity::Entry> AppIdentity::entryFor(
    const WindowFacts &window, const QString &executable) const
{
    const QString names[] = {window.className.toLower(), window.instance.toLower()};
    for (const QString &name : names) {
        if (auto found = byWmClass_.constFind(name); !name.isEmpty() && found != byWmClass_.cend())
            return *found;
    }
    for (const QString &name : names) {
        if (auto found = byId_.constFind(name); !name.isEmpty() && found != byId_.cend())
            return *found;
    }
    for (const QString &name : names) {
        if (auto found = byIdEnd_.constFind(name); !name.isEmpty() && found != byIdEnd_.cend())
            return *found;
    }
    const QString program = QFileInfo(executable).fileName();
    if (auto found = byProgram_.constFind(program); !program.isEmpty() && found != byProgram_.cend())
        return *found;
    return std::nullopt;
}

RunningApp AppIdentity::identify(const WindowFacts &window)
{
    if (!indexed_)
        index();
    RunningApp app;
    app.pid = window.pid;
    app.window = window.id;
    app.instance = window.instance.toLower();
    app.className = window.className.toLower();
    app.desktopWindow = window.desktop;
    const QString executable = executableOf(window.pid);
    if (const std::optional<Entry> entry = entryFor(window, executable)) {
        app.id = entry->id;
        app.name = entry->name;
        app.path = entry->path;
        return app;
    }
    const QString program = QFileInfo(executable).fileName();
    app.id = !app.className.isEmpty() ? app.className
        : !app.instance.isEmpty()     ? app.instance
                                      : program.toLower();
    app.name = !window.className.isEmpty() ? window.className : program;
    app.path = executable;
    return app;
}

QString AppIdentity::desktopFileFor(const QStringList &names)
{
    if (!indexed_)
        index();
    for (const QString &name : names) {
        for (const QHash<QString, Entry> *table : {&byId_, &byWmClass_, &byProgram_}) {
            if (auto found = table->constFind(name); !name.isEmpty() && found != table->cend())
                return found->path;
        }
    }
    return {};
}

QString AppIdentity::desktopFileNamed(const QString &name)
{
    if (!indexed_)
        index();
    auto found = byName_.constFind(name);
    return !name.isEmpty() && found != byName_.cend() ? found->path : QString();
}

std::optional<RunningApp> frontApplication()
{
    const std::optional<WindowFacts> window = DesktopWindows::shared().active();
    if (!window)
        return std::nullopt;
    return AppIdentity::shared().identify(*window);
}

} // namespace platform
