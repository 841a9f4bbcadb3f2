#include "store/kept_audio.h"

#include "platform/folders.h"
#include "platform/own_folder.h"
#include "store/snippet.h"

#include <QFile>
#include <QFileInfo>

namespace kept_audio {

namespace {

constexpr qint64 recordLifetimeSecs = 7200;
constexpr qint64 recordingLifetimeSecs = 604800;

} // namespace

QString folder(const QString &supportDir)
{
    if (supportDir.isEmpty() || !platform::folders::ensurePrivateDir(supportDir))
        return {};
    QString audio = supportDir + QStringLiteral("/audio");
    return platform::folders::ensurePrivateDir(audio) ? audio : QString();
}

QString refusal(const QString &supportDir)
{
    using platform::folders::Refusal;
    const QString support = supportDir.isEmpty() ? platform::folders::supportPath() : supportDir;
    Refusal found = supportDir.isEmpty() ? platform::folders::refusalOf(support)
                                         : platform::folders::claimFolder(support);
    if (supportDir.isEmpty() && found == Refusal::None)
        found = Refusal::Unmade;
    // Named as the user knows it (never by the name the held folder is reached through), and a
    // link of the user's own there with the folder it leads to, as the log names it.
    const QString named = platform::folders::refusedFolderName(support);
    const QString supportReason
        = platform::folders::refusalReason(found, QStringLiteral("de Parlio « %1 »").arg(named), named);
    if (!supportReason.isEmpty()) {
        // Without the support folder, nothing of the run outlives it: the user must not
        // believe only the recordings are lost. One held when the store opened was deleted
        // since, and what stands at its name is looked at again at every write: the history,
        // the statistics and the recordings wait in memory for a folder there.
        const QString what = supportDir.isEmpty()
            ? QStringLiteral("Historique, statistiques et enregistrements non conservés : ")
            : QStringLiteral("Historique, statistiques et enregistrements gardés en mémoire : ");
        return what + supportReason + u'.';
    }
    const Refusal audio = platform::folders::claimFolder(support + QStringLiteral("/audio"));
    const QString audioReason
        = platform::folders::refusalReason(audio, QStringLiteral("audio"), QStringLiteral("audio"));
    if (audioReason.isEmpty())
        return {};
    // A folder that cannot be made or opened now is tried again at every write, the recordings
    // waiting in memory meanwhile; any other refusal holds for the run.
    return (platform::folders::holdsForTheRun(audio) ? QStringLiteral("Enregistrements non conservés : ")
                                                     : QStringLiteral("Enregistrements gardés en mémoire : "))
        + audioReason + u'.';
}

bool refusedForTheRun(const QString &supportDir)
{
    using platform::folders::Refusal;
    // The support folder refused now was held when the store opened: deleted since, what
    // stands at its name is judged again at every look, and the history waits in memory too.
    if (platform::folders::claimFolder(supportDir) != Refusal::None)
        return false;
    const Refusal audio = platform::folders::claimFolder(supportDir + QStringLiteral("/audio"));
    return platform::folders::holdsForTheRun(audio);
}

QString fileName(const QUuid &id)
{
    return uuidText(id) + QStringLiteral(".m4a");
}

std::optional<QByteArray> read(const QString &recording)
{
    QFile source(recording);
    if (!QFileInfo(recording).isFile() || !source.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QSet<QString> list(const QString &folder)
{
    QSet<QString> names;
    if (const std::optional<platform::OwnFolder> open = platform::OwnFolder::open(folder)) {
        for (const platform::OwnFolder::Entry &entry : open->entries())
            names.insert(entry.name);
    }
    return names;
}

void sweep(const QString &folder, const QSet<QString> &referenced, const QSet<QString> &protectedNames,
    const QDateTime &now)
{
    const std::optional<platform::OwnFolder> open = platform::OwnFolder::open(folder);
    if (!open)
        return;
    for (const platform::OwnFolder::Entry &entry : open->entries()) {
        if (protectedNames.contains(entry.name))
            continue;
        const qint64 ageMs = entry.modified.isValid() ? entry.modified.msecsTo(now) : 0;
        if (ageMs > recordingLifetimeSecs * 1000
            || (ageMs > recordLifetimeSecs * 1000 && !referenced.contains(entry.name)))
            open->remove(entry.name);
    }
}

bool isPlainName(const QString &name)
{
    return platform::isPlainEntryName(name);
}

void remove(const QString &folder, const QString &name)
{
    // The name comes from the history file: never let it reach outside the folder.
    if (!isPlainName(name))
        return;
    if (const std::optional<platform::OwnFolder> open = platform::OwnFolder::open(folder))
        open->remove(name);
}

} // namespace kept_audio
