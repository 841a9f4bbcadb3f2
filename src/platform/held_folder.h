#pragma once

#include "platform/own_folder.h"

#include <QString>

#include <memory>
#include <optional>

namespace platform {

// A scratch folder of one run alone: "<prefix>XXXXXX" (six letters or digits) under a
// private folder, 0700, held for as long as this object lives by an exclusive lock (flock)
// on the open folder. The lock goes with the process however it ends, so a sweep at a later
// start tells a folder that a killed run left (nobody holds it) from one a running program
// still writes in, whatever process ids the system has handed out since.
class HeldFolder {
public:
    // Null when no folder can be made or held there (`parent` missing, a link, another
    // user's). `parent` is the caller's to claim: a private folder of this user, or a shared
    // one such as /tmp where nobody else can remove or rename this user's entries
    // (OwnFolder::openShared).
    static std::unique_ptr<HeldFolder> make(const QString &parent, const QString &prefix);
    // Removes the folder with everything in it, then lets it go.
    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    const QString &path() const { return path_; }

private:
    HeldFolder(OwnFolder parent, QString name, QString path, int fd);

    OwnFolder parent_;
    QString name_;
    QString path_;
    int fd_ = -1;
};

// Removes, under `parent` (a folder as make() takes), every folder of this user named
// `prefix` plus six letters or digits that no process holds: what runs killed before they
// could remove their own left. Held folders, links, others' entries and other names are left;
// nothing is followed. Returns how many folders were removed.
int sweepAbandonedFolders(const QString &parent, const QString &prefix);

} // namespace platform
