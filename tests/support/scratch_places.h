#pragma once

// The places of Parlio's scratch folder that the tests change for a while: a session without
// a runtime folder, another user's hold on a folder, and a folder for a link to lead to.
#include "platform/folders.h"
#include "support/temp_home.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace test_support {

// Who stands for "another user" in the tests (nobody).
inline constexpr uid_t otherUser = 65534;

// Only root can give a folder away; elsewhere a test that needs it says why it skips.
inline bool canGiveAway()
{
    return ::geteuid() == 0;
}

// Gives `path` (not followed when a link) to another user. False when it cannot be done.
inline bool giveAway(const QString &path, uid_t to = otherUser)
{
    return ::lchown(QFile::encodeName(path).constData(), to, to) == 0;
}

// Makes the folder "parlio" under `disk` with `mode`, for a link to lead to; returns it.
inline QString folderOn(const QString &disk, mode_t mode)
{
    const QString folder = disk + QStringLiteral("/parlio");
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), mode);
    return folder;
}

// While it lives, the session has no XDG_RUNTIME_DIR and its temporary folder (TMPDIR) is
// the test's own, made as /tmp is (everybody writes in it, the sticky bit set), so the
// shared scratch folder of a session without a runtime folder is looked for there and never
// at the machine's real /tmp/parlio-<uid>; a folder of the test's own made the same way
// stands for /tmp itself, where Parlio goes when it refuses TMPDIR. Both variables are put
// back at its end.
struct WithoutRuntimeDir {
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    QByteArray previousTemp = qgetenv("TMPDIR");
    QString temp;
    QString systemTemp = tempHome() + QStringLiteral("/system-tmp");

    explicit WithoutRuntimeDir(QString folder = tempHome() + QStringLiteral("/tmp"))
        : temp(std::move(folder))
    {
        for (const QString &made : {temp, systemTemp}) {
            QDir().mkpath(made);
            ::chmod(QFile::encodeName(made).constData(), 01777);
        }
        platform::folders::setSystemTempForTests(systemTemp);
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temp));
    }
    ~WithoutRuntimeDir()
    {
        qputenv("XDG_RUNTIME_DIR", runtime);
        if (hadTemp)
            qputenv("TMPDIR", previousTemp);
        else
            qunsetenv("TMPDIR");
    }
    WithoutRuntimeDir(const WithoutRuntimeDir &) = delete;
    WithoutRuntimeDir &operator=(const WithoutRuntimeDir &) = delete;

    // The scratch folder this user's runs share there.
    QString shared() const { return temp + QStringLiteral("/parlio-") + QString::number(::getuid()); }
    // The folders a run made for itself there, by name.
    QStringList ownFolders() const
    {
        return QDir(temp).entryList({QStringLiteral("parlio-secours-*")}, QDir::Dirs | QDir::NoSymLinks);
    }
};

// While it lives, nobody can make a folder in the runtime folder: it is another user's
// (root can write anywhere, but Parlio makes nothing in another user's folder), or, where
// the test is not root, closed to writing. Put back at its end.
struct RuntimeDirClosed {
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    bool closed
        = canGiveAway() ? giveAway(QFile::decodeName(runtime)) : ::chmod(runtime.constData(), 0500) == 0;

    RuntimeDirClosed() = default;
    ~RuntimeDirClosed()
    {
        if (canGiveAway())
            giveAway(QFile::decodeName(runtime), ::getuid());
        else
            ::chmod(runtime.constData(), 0700);
    }
    RuntimeDirClosed(const RuntimeDirClosed &) = delete;
    RuntimeDirClosed &operator=(const RuntimeDirClosed &) = delete;
};

} // namespace test_support
