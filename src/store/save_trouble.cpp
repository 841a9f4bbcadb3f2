#include "store/save_trouble.h"

#include "store/store_log.h"

#include "platform/folders.h"
#include "platform/shared_slot.h"

#include <QDir>
#include <QFileInfo>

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
    if (failing_.isEmpty() || dismissed_)
        return {};
    return QStringLiteral("Parlio ne peut pas enregistrer dans « %1 ». Tes changements restent en "
                          "mémoire et Parlio réessaie ; ils seront perdus à la fermeture si ce "
                          "dossier reste impossible à écrire (place sur le disque, droits).")
        .arg(folder_);
}

void SaveTrouble::dismiss()
{
    if (dismissed_)
        return;
    const bool shown = !notice().isEmpty();
    dismissed_ = true;
    if (shown)
        Q_EMIT noticeChanged();
}

} // namespace store
