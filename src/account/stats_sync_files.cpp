/*
 * Reads and writes the statistics sync's two files, the waiting day keys with their backfill flag
 * and the other computers' rows, each path built from Store::supportDir(). Reading is all or
 * nothing: a missing file or content of the wrong shape gives an empty optional, never part of a
 * list. Every write replaces the whole file through one private-file helper.
 */
#include "account/stats_sync_files.h"

#include "platform/private_file.h"
#include "store/store.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace stats_sync_files {

namespace {

// What days are waiting and what the other computers said are the user's own: 0600 from the
// first byte, like every file of the support folder.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    return platform::writePrivateFile(path, bytes);
}

// Empty when the support folder is refused: nothing is read or written through it.
QString supportFile(const QString &name)
{
    const QString support = Store::supportDir();
    // The check keeps an empty support folder from yielding "/" plus the name, a path at the root.
    return support.isEmpty() ? QString() : support + u'/' + name;
}

} // namespace

QString pendingPath()
{
    return supportFile(QStringLiteral("stats-envoi.json"));
}

QString othersPath()
{
    return supportFile(QStringLiteral("stats-autres.json"));
}

std::optional<Pending> readPending(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Read before the shape check: a document that is not an object gives an empty object, so
    // "jours" is undefined and the check below rejects it.
    const QJsonValue days = document.object().value(QStringLiteral("jours"));
    if (!document.isObject() || !days.isArray())
        return std::nullopt;
    Pending pending;
    for (const QJsonValue day : days.toArray()) {
        // One entry that is not a string rejects the whole file; repeated keys collapse into one
        // in the set.
        if (!day.isString())
            return std::nullopt;
        pending.days.insert(day.toString());
    }
    pending.backfilled = document.object().value(QStringLiteral("reprise")).toBool(false);
    return pending;
}

bool writePending(const QString &path, const Pending &pending)
{
    QStringList days(pending.days.begin(), pending.days.end());
    // QSet has no stable order; sorting makes the same days always give the same bytes, so
    // {"b","a"} is written as ["a","b"].
    std::sort(days.begin(), days.end());
    QJsonObject object{{QStringLiteral("jours"), QJsonArray::fromStringList(days)},
        {QStringLiteral("reprise"), pending.backfilled}};
    return writeWhole(path, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<QList<RemoteDay>> readOthers(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return RemoteDay::listFromJson(file.readAll());
}

bool writeOthers(const QString &path, const QList<RemoteDay> &rows)
{
    return writeWhole(path, RemoteDay::listToJson(rows));
}

} // namespace stats_sync_files
