#include "store/save_trouble.h"

#include "store/store_log.h"

#include "platform/folders.h"
#include "platform/shared_slot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

namespace store {

namespace {

platform::SharedSlot<SaveTrouble> &slot()
{
    static platform::SharedSlot<SaveTrouble> instance;
    return instance;
}

} // namespace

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

bool SaveTrouble::failed(const QString &path)
{
    if (failing_.contains(path))
        return false;
    const QString before = notice();
    if (failing_.isEmpty())
        folder_ = QDir::toNativeSeparators(QFileInfo(platform::folders::knownPath(path)).absolutePath());
    failing_.insert(path);
    if (notice() != before)
        Q_EMIT noticeChanged();
    return true;
}

void SaveTrouble::written(const QString &path)
{
    if (!failing_.remove(path))
        return;
    qCInfo(storeLog).noquote() << QStringLiteral("Parlio : enregistré de nouveau : ")
            + platform::folders::knownPath(path);
    if (failing_.isEmpty() && !dismissed_)
        Q_EMIT noticeChanged();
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
    return QStringLiteral("Parlio ne peut pas enregistrer dans « %1 ». Tes changements restent en "
                          "mémoire et Parlio réessaie ; ils seront perdus à la fermeture si ce "
                          "dossier reste impossible à écrire (place sur le disque, droits).")
        .arg(folder_);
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
