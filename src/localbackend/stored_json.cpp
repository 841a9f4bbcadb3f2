/*
 * Reads a JSON file and returns it only if it has the asked shape; otherwise it returns an empty
 * document. A missing, unreadable or blank file simply reads as empty. Invalid JSON, or JSON of
 * the wrong shape, is renamed aside with a time-stamped name and logged.
 */
#include "localbackend/stored_json.h"

#include "localbackend/local_backend_log.h"
#include "platform/folders.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace localbackend {

QJsonDocument readStoredJson(const QString &path, JsonShape shape, const platform::Clock &clock)
{
    QFile file(path);
    // A file that cannot be opened, including an absent one, is neither renamed nor logged.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    file.close();
    // A whitespace-only file counts as empty, not damaged.
    if (bytes.trimmed().isEmpty())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Valid JSON of the wrong shape is set aside too.
    if (shape == JsonShape::Array ? document.isArray() : document.isObject())
        return document;

    const QFileInfo info(path);
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral("-illisible-")
        + QString::number(clock.now().toSecsSinceEpoch());
    QString aside = stem + QStringLiteral(".json");
    // On a name clash within the same second, "-2", "-3" and so on are appended.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + u'-' + QString::number(n) + QStringLiteral(".json");
    // If the rename fails the file stays in place, and the caller still gets an empty document.
    if (QFile::rename(path, aside))
        qCWarning(localBackendLog).noquote() << QStringLiteral("Parlio : fichier illisible mis de côté : ")
                + platform::folders::knownPath(aside);
    else
        qCWarning(localBackendLog).noquote()
            << QStringLiteral("Parlio : fichier illisible : ") + platform::folders::knownPath(path);
    return {};
}

} // namespace localbackend
