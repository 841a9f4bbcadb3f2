#pragma once

#include "platform/desktop_windows.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform {

// The application in front, as the rest of Parlio names applications: `id` plays the part
// of a bundle identifier (the lower-case desktop-file id, "org.gnome.nautilus"), `name` is
// what the desktop shows and `path` the desktop file, else the executable.
struct RunningApp {
    qint64 pid = 0;
    quint64 window = 0;
    QString id;
    QString name;
    QString path;
    QString instance; // WM_CLASS, lower case
    QString className; // WM_CLASS, lower case
    bool desktopWindow = false;
    friend bool operator==(const RunningApp &, const RunningApp &) = default;
};

// Tells which installed application a window belongs to, through the desktop entries of the
// applications folders: its WM_CLASS against their StartupWMClass, their id and the last part
// of a reverse-domain id first, then its executable against their Exec program, where an
// entry the menus show and that runs the program without options wins over its siblings.
class AppIdentity {
public:
    // The XDG applications folders when none are given.
    explicit AppIdentity(QStringList applicationDirs = {});
    virtual ~AppIdentity() = default;

    // Fills id, name and path of the window's application; never fails: without a desktop
    // entry the WM_CLASS (or the executable's name) stands in.
    RunningApp identify(const WindowFacts &window);

    // The executable file of process `pid`; empty when it is gone or hidden from us.
    QString executable(qint64 pid) const { return executableOf(pid); }
    // The desktop file of the first of `names` (lower case) that is an entry's id, its
    // StartupWMClass or the program its Exec line starts; empty when none is.
    QString desktopFileFor(const QStringList &names);
    // The desktop file of the first entry whose Name is `name`; empty when none is.
    QString desktopFileNamed(const QString &name);

    static AppIdentity &shared();
    static void install(std::unique_ptr<AppIdentity> identity);

protected:
    // The executable of a process; virtual so tests can name one.
    virtual QString executableOf(qint64 pid) const;

private:
    struct Entry {
        QString id;
        QString name;
        QString path;
        int standing = 0;
        qsizetype folder = 0; // index in the applications folders, by priority
    };
    void index();
    static void offer(QHash<QString, Entry> &entries, const QString &key, const Entry &entry);
    std::optional<Entry> entryFor(const WindowFacts &window, const QString &executable) const;

    QStringList applicationDirs_;
    bool indexed_ = false;
    QHash<QString, Entry> byId_; // lower-case desktop-file id
    QHash<QString, Entry> byIdEnd_; // last part of a reverse-domain id
    QHash<QString, Entry> byWmClass_; // lower-case StartupWMClass
    QHash<QString, Entry> byProgram_; // Exec / TryExec program's file name
    QHash<QString, Entry> byName_; // Name, as written
};

// The application whose window has the keyboard focus; nothing when no window has it.
std::optional<RunningApp> frontApplication();

} // namespace platform
