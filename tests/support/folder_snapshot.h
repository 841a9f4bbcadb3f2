#pragma once

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace test_support {

// Calls `visit(path, info)` for `root` itself, then every entry under it, each as lstat finds
// it: a link is seen as a link and never followed.
template <typename Visit> void walkWithoutFollowing(const QString &root, Visit visit)
{
    QDirIterator walk(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    for (QString path = root; !path.isEmpty(); path = walk.hasNext() ? walk.next() : QString()) {
        struct stat info { };
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0)
            visit(path, info);
    }
}

// `root` and every entry under it as found without following links: its path below `root` and what
// it is (kind, permission bits, size, modification time in ms, a digest of a file's bytes).
// Two snapshots are equal when nothing below `root` was added, removed, changed or touched.
inline QMap<QString, QString> folderSnapshot(const QString &root)
{
    QMap<QString, QString> found;
    // The folder itself first: its mode and date count too.
    walkWithoutFollowing(root, [&](const QString &path, const struct stat &info) {
        QString what = QStringLiteral("%1 %2 %3 %4")
                           .arg(S_ISLNK(info.st_mode)      ? QStringLiteral("link")
                                   : S_ISDIR(info.st_mode) ? QStringLiteral("folder")
                                                           : QStringLiteral("file"))
                           .arg(info.st_mode & 07777, 0, 8)
                           .arg(qint64(info.st_size))
                           .arg(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000);
        if (S_ISREG(info.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                what += u' '
                    + QString::fromLatin1(
                        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
        found.insert(path.mid(root.size()), what);
    });
    return found;
}

// Gives `path` (a file or folder, not followed when a link) the modification and access time
// `when`.
inline void dateEntry(const QString &path, const QDateTime &when)
{
    const timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// The same, `ageSecs` before now.
inline void ageEntry(const QString &path, qint64 ageSecs)
{
    dateEntry(path, QDateTime::currentDateTimeUtc().addSecs(-ageSecs));
}

// A folder of another program's things, all eight days old, under names a careless sweep of
// any of Parlio's folders would take for its own (recordings, temporaries of its files, its
// scratch folders, a subfolder with a file).
inline void fillWithOldThings(const QString &folder)
{
    QDir().mkpath(folder + QStringLiteral("/sous-dossier"));
    QDir().mkpath(folder + QStringLiteral("/parlio-direct-AbC123"));
    QDir().mkpath(folder + QStringLiteral("/parlio-trous/trous-AbC123"));
    const QStringList files{QStringLiteral("/0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.m4a"),
        QStringLiteral("/history.json.parlio-AbC123"), QStringLiteral("/meetings.json.parlio-AbC123"),
        QStringLiteral("/settings.json.parlio-AbC123"), QStringLiteral("/stats-envoi.json.parlio-AbC123"),
        QStringLiteral("/notes.txt"), QStringLiteral("/sous-dossier/photo.jpg"),
        QStringLiteral("/parlio-direct-AbC123/micro-1.m4a"),
        QStringLiteral("/parlio-trous/trous-AbC123/x-0.m4a")};
    for (const QString &name : files) {
        QFile file(folder + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(name.toUtf8());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QDirIterator walk(
        folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList all;
    while (walk.hasNext())
        all.append(walk.next());
    // Deepest first, so a folder's date is not renewed by what is done inside it afterwards.
    std::sort(all.begin(), all.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &path : all)
        ageEntry(path, 8 * 24 * 3600);
    ageEntry(folder, 8 * 24 * 3600);
}

// Another program's folder of old things at `outside`, linked in at `place` (its parent made
// if missing): what Parlio does through `place` shows against `before`.
struct LinkedOldThings {
    QString place;
    QString outside;
    QMap<QString, QString> before;
    bool linked = false;

    LinkedOldThings(QString at, QString elsewhere)
        : place(std::move(at))
        , outside(std::move(elsewhere))
    {
        fillWithOldThings(outside);
        before = folderSnapshot(outside);
        linked = QDir().mkpath(QFileInfo(place).absolutePath()) && QFile::link(outside, place);
    }
};

} // namespace test_support
