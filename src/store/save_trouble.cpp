#include "store/save_trouble.h"

#include "store/file_writer.h"
#include "store/store_log.h"

#include "platform/folder_taken_up.h"
#include "platform/folders.h"
#include "platform/shared_slot.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace store {

namespace {

platform::SharedSlot<SaveTrouble> &slot()
{
    static platform::SharedSlot<SaveTrouble> instance;
    return instance;
}

} // namespace

SaveTrouble::SaveTrouble()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SaveTrouble::lastTry);
}

SaveTrouble &SaveTrouble::shared()
{
    return slot().get([] { return std::make_unique<SaveTrouble>(); });
}

void SaveTrouble::install(std::unique_ptr<SaveTrouble> trouble)
{
    slot().install(std::move(trouble));
}

SaveTrouble *SaveTrouble::existing()
{
    return slot().has() ? &shared() : nullptr;
}

bool SaveTrouble::failed(const QString &path, Kind kind)
{
    const QString before = notice();
    const bool first = !failing_.contains(path);
    if (first) {
        failing_.insert(path, kind);
        failingOrder_.append(path);
    }
    // A retry that fails again may fail for another folder than the first time did.
    nameFailingFolders();
    if (notice() != before)
        Q_EMIT noticeChanged();
    return first;
}

void SaveTrouble::written(const QString &path)
{
    if (!failing_.contains(path))
        return;
    qCInfo(storeLog).noquote() << QStringLiteral("Parlio : enregistré de nouveau : ")
            + platform::folders::knownPath(path);
    dropped(path);
    Q_EMIT writtenAgain(path);
}

void SaveTrouble::dropped(const QString &path)
{
    const QString before = notice();
    if (failing_.remove(path) == 0)
        return;
    failingOrder_.removeOne(path);
    nameFailingFolders();
    if (notice() != before)
        Q_EMIT noticeChanged();
}

namespace {

// The folder a file could not be written in, as the user knows it: the file's own folder, or,
// when something above it keeps it from being reached (a file stands at a folder's name above
// it, or a folder above it is closed), the nearest folder's name above it that can be looked
// at, which is where the trouble is.
QString folderThatFails(const QString &path)
{
    QString folder = QFileInfo(platform::folders::knownPath(path)).absolutePath();
    for (;;) {
        struct stat info { };
        if (::lstat(QFile::encodeName(folder).constData(), &info) == 0
            || (errno != ENOTDIR && errno != EACCES))
            break;
        const QString above = QFileInfo(folder).path();
        if (above == folder)
            break;
        folder = above;
    }
    return QDir::toNativeSeparators(folder);
}

} // namespace

void SaveTrouble::nameFailingFolders()
{
    folders_.clear();
    for (const QString &path : std::as_const(failingOrder_)) {
        const QString folder = folderThatFails(path);
        if (!folders_.contains(folder))
            folders_.append(folder);
    }
}

void SaveTrouble::lastTry()
{
    settle();
    if (!failing_.isEmpty()) {
        Q_EMIT lastChance();
        settle();
    }
    nameTheLost();
}

void SaveTrouble::settle()
{
    const platform::folders::TakenUp &folders = platform::folders::TakenUp::shared();
    FileWriter &writer = FileWriter::shared();
    // Events posted while the posted ones are taken in wait for the next round: only a round
    // after a quiet one shows that nothing is left to set anything off. The bound keeps a
    // chain of events that never ends from holding the quit.
    int quietRounds = 0;
    for (int round = 0; quietRounds < 2 && round < 100; ++round) {
        const quint64 toldBefore = folders.toldSoFar();
        const bool wasWriting = !writer.idle();
        writer.flush();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        const bool quiet = !wasWriting && writer.idle() && folders.toldSoFar() == toldBefore;
        quietRounds = quiet ? quietRounds + 1 : 0;
    }
}

void SaveTrouble::writeFailingOnceMore()
{
    if (failing_.isEmpty())
        return;
    FileWriter::shared().flush();
    Q_EMIT lastChance();
    FileWriter::shared().flush();
    nameTheLost();
}

void SaveTrouble::nameTheLost() const
{
    QStringList lost;
    for (auto it = failing_.cbegin(); it != failing_.cend(); ++it)
        lost.append(platform::folders::knownPath(it.key()));
    lost.sort();
    for (const QString &path : std::as_const(lost))
        qCWarning(storeLog).noquote()
            << QStringLiteral("Parlio : impossible d'écrire à la fermeture, perdu : ") + path;
}

QString SaveTrouble::notice() const
{
    QStringList parts;
    if (!refusedSettings_.isEmpty() && !refusalDismissed_)
        parts.append(refusedSettingsNote());
    if (!failing_.isEmpty() && !dismissed_)
        parts.append(unwrittenNote());
    return parts.join(u'\n');
}

QString SaveTrouble::unwrittenNote() const
{
    const qsizetype recordings = std::count(failing_.cbegin(), failing_.cend(), Kind::Recording);
    const QString what = recordings == 0 ? QStringLiteral("Tes changements")
        : recordings == failing_.size()
        ? QStringLiteral("Les enregistrements de tes dictées")
        : QStringLiteral("Tes changements et les enregistrements de tes dictées");
    // Each is tried again a little later, when the folder is back, and at the quit: only what
    // even the quit cannot write is lost.
    const QString where
        = QStringLiteral("« ") + folders_.join(QStringLiteral(" » ni dans « ")) + QStringLiteral(" »");
    const QString stays = folders_.size() > 1 ? QStringLiteral("ces dossiers restent impossibles")
                                              : QStringLiteral("ce dossier reste impossible");
    return QStringLiteral("Parlio ne peut pas enregistrer dans %1. %2 restent en mémoire et Parlio "
                          "réessaie, une dernière fois à la fermeture ; ils seront perdus si %3 à "
                          "écrire (place sur le disque, droits).")
        .arg(where, what, stays);
}

QString SaveTrouble::refusedSettingsNote() const
{
    // The reason in the log's own words, so that the note and the log line are read together.
    const QString words = platform::folders::refusalWords(settingsRefusal_);
    const QString why = words.isEmpty() ? QString() : QStringLiteral(" (") + words + u')';
    return QStringLiteral("Réglages non conservés : le dossier des réglages « %1 » est refusé%2, rien n'y "
                          "est lu ni écrit. Tes changements de réglages seront perdus à la fermeture.")
        .arg(refusedSettings_, why);
}

void SaveTrouble::settingsRefused(const QString &folder, platform::folders::Refusal refusal)
{
    // The shared instance lives on the application's thread, made there.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [folder, refusal] { settingsRefused(folder, refusal); }, Qt::QueuedConnection);
        return;
    }
    SaveTrouble &trouble = shared();
    // The settings have one folder: a second store refused there adds nothing to say.
    if (!trouble.refusedSettings_.isEmpty())
        return;
    const QString before = trouble.notice();
    trouble.refusedSettings_ = QDir::toNativeSeparators(platform::folders::refusedFolderName(folder));
    trouble.settingsRefusal_ = refusal;
    if (trouble.notice() != before)
        Q_EMIT trouble.noticeChanged();
}

void SaveTrouble::dismiss()
{
    // What was shown goes for the rest of the run; a part not shown yet will still be told.
    const QString before = notice();
    if (before.isEmpty())
        return;
    if (!refusedSettings_.isEmpty())
        refusalDismissed_ = true;
    if (!failing_.isEmpty())
        dismissed_ = true;
    Q_EMIT noticeChanged();
}

} // namespace store
