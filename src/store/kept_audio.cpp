#include "store/kept_audio.h"

#include "platform/folders.h"
#include "store/snippet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kept_audio {

namespace {

constexpr qint64 recordLifetimeSecs = 7200;
constexpr qint64 recordingLifetimeSecs = 604800;

const QDir::Filters everyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

void removeEntry(const QFileInfo &entry)
{
    // A link is removed itself, never what it points to.
    if (entry.isDir() && !entry.isSymLink())
        QDir(entry.absoluteFilePath()).removeRecursively();
    else
        QFile::remove(entry.absoluteFilePath());
}

} // namespace

QString folder(const QString &supportDir)
{
    QString audio = supportDir + QStringLiteral("/audio");
    platform::folders::ensurePrivateDir(supportDir);
    platform::folders::ensurePrivateDir(audio);
    return audio;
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
    const QStringList names = QDir(folder).entryList(everyEntry);
    return QSet<QString>(names.begin(), names.end());
}

void sweep(const QString &folder, const QSet<QString> &referenced, const QSet<QString> &protectedNames,
    const QDateTime &now)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(everyEntry, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (protectedNames.contains(name))
            continue;
        const QDateTime modified = entry.lastModified();
        const qint64 ageMs = modified.isValid() ? modified.msecsTo(now) : 0;
        if (ageMs > recordingLifetimeSecs * 1000
            || (ageMs > recordLifetimeSecs * 1000 && !referenced.contains(name)))
            removeEntry(entry);
    }
}

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != QStringLiteral(".")
        && name != QStringLiteral("..");
}

void remove(const QString &folder, const QString &name)
{
    // The name comes from the history file: never let it reach outside the folder.
    if (isPlainName(name))
        removeEntry(QFileInfo(folder + u'/' + name));
}

} // namespace kept_audio
