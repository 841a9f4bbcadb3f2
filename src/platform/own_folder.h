#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// A folder of this user, opened without following a link: its entries are listed, looked at
// and removed through the open folder, never through a path, so whatever is done stays
// inside the folder that was checked, even when a link is planted at its name or among its
// entries. Any thread; one object is not shared between threads.
class OwnFolder {
public:
    enum class Kind { File, Folder, Link, Other };

    struct Entry {
        QString name;
        Kind kind = Kind::Other;
        // Content modification time; invalid when it cannot be read.
        QDateTime modified;
        bool ours = false; // owned by this user
    };

    // Nothing when `path` is missing, a link, not a folder, or another user's. The data,
    // settings and state folders, and folders inside them, are opened through the folder held
    // since it was judged (folders.h), whichever of their paths names them.
    static std::optional<OwnFolder> open(const QString &path);
    // A folder other users may write in too, such as /tmp, opened the same way: accepted when
    // it is this user's or root's and nobody else can remove or rename this user's entries
    // in it (the sticky bit, or nobody else may write in it). Only this user's entries are
    // ever removed through it, and tighten() leaves it as it is, even when it is this user's.
    static std::optional<OwnFolder> openShared(const QString &path);

    // What keeps openShared() from accepting a folder.
    enum class SharedFault {
        None, // accepted
        Missing, // nothing there, or it cannot be opened
        Link, // a symbolic link stands at its name
        NotAFolder,
        OtherOwner, // neither this user's nor root's: its owner may move anything in it
        OpenToOthers, // others may write in it and the sticky bit is not set
    };
    static SharedFault sharedFault(const QString &path);
    // A folder inside this one, opened the same way.
    std::optional<OwnFolder> child(const QString &name) const;

    OwnFolder(OwnFolder &&other) noexcept;
    OwnFolder &operator=(OwnFolder &&other) noexcept;
    OwnFolder(const OwnFolder &) = delete;
    OwnFolder &operator=(const OwnFolder &) = delete;
    ~OwnFolder();

    // Every entry but "." and "..", hidden ones included, in no particular order; empty
    // when the folder cannot be read.
    QList<Entry> entries() const;
    // One entry, looked at without following it; nothing when there is none.
    std::optional<Entry> entry(const QString &name) const;

    // Removes the entry `name`: a file or a link itself (never what a link names), a folder
    // of this user with everything in it, each entry inside looked at first and removed the
    // same way. Another user's entry, and a name with a folder part, are left. True when the
    // entry is gone (also when there was none).
    bool remove(const QString &name) const;

    // Takes the group's and others' rights off every file of this user in the folder and
    // makes every folder 0700, the folder itself included; with `deep`, the folders inside
    // too. Links and others' entries are left as they are.
    void tighten(bool deep) const;
    // The same for the folder itself and only the entries `ours` names (a folder with
    // everything in it), for a folder that also holds the user's own files: every other
    // entry keeps its mode.
    void tightenOnly(const std::function<bool(const QString &name)> &ours) const;

    // The descriptor of the open folder, for *at() calls; stays owned by this object.
    int descriptor() const { return fd_; }

private:
    enum class Narrowing { None, Itself, WithContents };
    void tightenEntries(const std::function<Narrowing(const QString &name)> &how) const;

    explicit OwnFolder(int fd, bool shared = false)
        : fd_(fd)
        , shared_(shared)
    {
    }

    int fd_ = -1;
    bool shared_ = false; // opened by openShared(): its mode is never narrowed
};

// A bare entry name: not empty, no folder part, not "." or "..".
bool isPlainEntryName(const QString &name);

} // namespace platform
