#include "store/save_trouble.h"

#include "store/file_writer.h"
#include "store/store_log.h"

#include "platform/folders.h"
#include "platform/shared_slot.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <algorithm>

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
    if (failing_.contains(path))
        return false;
    const QString before = notice();
    if (failing_.isEmpty())
        folder_ = QDir::toNativeSeparators(QFileInfo(platform::folders::knownPath(path)).absolutePath());
    failing_.insert(path, kind);
    if (notice() != before)
        Q_EMIT noticeChanged();
    return true;
}

void SaveTrouble::written(const QString &path)
{
    if (!failing_.contains(path))
        return;
    qCInfo(storeLog).noquote() << QStringLiteral("Parlio : enregistré de nouveau : ")
            + platform::folders::knownPath(path);
    dropped(path);
}

void SaveTrouble::dropped(const QString &path)
{
    const QString before = notice();
    if (failing_.remove(path) == 0)
        return;
    if (notice() != before)
        Q_EMIT noticeChanged();
}

void SaveTrouble::lastTry()
{
    // The writes under way finish, and their reports (queued for this thread) are taken in
    // now: a file that failed a moment ago is in the failing set before the last try.
    FileWriter::shared().flush();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    writeFailingOnceMore();
    // What those reports asked (a folder taken up a moment ago writes every file again) is
    // finished before the process goes on to end.
    FileWriter::shared().flush();
}

void SaveTrouble::writeFailingOnceMore()
{
    if (failing_.isEmpty())
        return;
    FileWriter::shared().flush();
    Q_EMIT lastChance();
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
    return QStringLiteral("Parlio ne peut pas enregistrer dans « %1 ». %2 restent en mémoire et Parlio "
                          "réessaie, une dernière fois à la fermeture ; ils seront perdus si ce "
                          "dossier reste impossible à écrire (place sur le disque, droits).")
        .arg(folder_, what);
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
