#include "store/write_retries.h"

#include "store/store_log.h"

#include "platform/folders.h"

#include <QTimer>

namespace store {

WriteRetries::WriteRetries(Writes writes, QObject *owner)
    : QObject(owner)
    , writes_(std::move(writes))
{
}

void WriteRetries::report(const QString &path, bool written, const QString &kept, SaveTrouble::Kind kind)
{
    if (written) {
        // A success needs to tell nobody when nothing ever failed.
        if (SaveTrouble *trouble = SaveTrouble::existing())
            trouble->written(path);
        return;
    }
    SaveTrouble &trouble = SaveTrouble::shared();
    if (trouble.failed(path, kind))
        qCWarning(storeLog).noquote() << QStringLiteral("Parlio : %1, nouvel essai dans %2 s : %3")
                                             .arg(kept)
                                             .arg(trouble.retryMs() / 1000)
                                             .arg(platform::folders::knownPath(path));
    // Tried once more at the quit, whatever the retry's timer says.
    connect(&trouble, &SaveTrouble::lastChance, this, &WriteRetries::lastChance, Qt::UniqueConnection);
    // One retry at a time, whichever of the owner's files failed: each is written then from
    // what the owner holds, every change since included.
    if (retryPending_)
        return;
    retryPending_ = true;
    QTimer::singleShot(trouble.retryMs(), this, &WriteRetries::retry);
}

bool WriteRetries::failing(const QString &path)
{
    const SaveTrouble *trouble = SaveTrouble::existing();
    return trouble && trouble->failing(path);
}

void WriteRetries::drop(const QString &path)
{
    if (SaveTrouble *trouble = SaveTrouble::existing())
        trouble->dropped(path);
}

void WriteRetries::retry()
{
    retryPending_ = false;
    writes_.later();
}

void WriteRetries::lastChance()
{
    writes_.now();
}

} // namespace store
