#include "store/history_file.h"
#include "store/store_log.h"

#include "platform/clock.h"
#include "platform/folders.h"
#include "store/defaults.h"
#include "store/file_bytes.h"
#include "store/file_writer.h"
#include "store/json_scan.h"
#include "store/prefs.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace history_file {

namespace {

// One record per older recent text, oldest-first order of the list kept as it is.
QList<Dictation> migrateRecentTexts(const platform::Clock &clock)
{
    QList<Dictation> records;
    const QStringList texts = Prefs::history();
    for (const QString &text : texts) {
        Dictation d;
        d.date = clock.now();
        d.text = text;
        d.raw = text;
        d.migrated = true;
        records.append(d);
    }
    return records;
}

// Whether `folder` is this installation's own data folder (by whatever path it is reached),
// rather than a copy a check works on or the screen generator's scratch folder.
bool isInstallationFolder(const QString &folder)
{
    const QString own = QFileInfo(platform::folders::supportPath()).canonicalFilePath();
    return !own.isEmpty() && QFileInfo(folder).canonicalFilePath() == own;
}

} // namespace

QString migratedFlagKey()
{
    return QStringLiteral("historyMigrated");
}

QByteArray encode(const QList<Dictation> &records)
{
    QJsonArray array;
    for (const Dictation &d : records)
        array.append(d.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<Dictation>> decode(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    QList<Dictation> records;
    records.reserve(array.size());
    for (const QJsonValue element : array) {
        std::optional<Dictation> d = Dictation::fromJson(element);
        if (!d)
            return std::nullopt;
        records.append(std::move(*d));
    }
    return records;
}

QList<Dictation> salvage(const QString &path)
{
    const std::optional<QByteArray> bytes = store::fileBytes(path);
    if (!bytes)
        return {};
    // A byte that is not UTF-8 in a text costs that character, not its record.
    const QByteArray data = store::badBytesReplaced(*bytes);
    QList<Dictation> records;
    const auto keep = [&records](const QJsonValue &element) {
        if (std::optional<Dictation> d = Dictation::fromJson(element))
            records.append(std::move(*d));
    };
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error == QJsonParseError::NoError && document.isArray()) {
        for (const QJsonValue element : document.array())
            keep(element);
        return records;
    }
    // Text that is not JSON throughout (cut short by a full disk or a crash, or holding a value
    // or a byte no JSON holds) still gives back every whole record in it, before and after the
    // damage.
    json_scan::forEachWholeObject(data, [&keep](QByteArrayView object) {
        const QJsonDocument one
            = QJsonDocument::fromJson(QByteArray::fromRawData(object.data(), object.size()));
        if (one.isObject())
            keep(one.object());
    });
    return records;
}

bool write(const QString &path, const QList<Dictation> &records)
{
    return store::replaceFile(path, encode(records));
}

Opened open(const QString &path, const QString &supportDir, const platform::Clock &clock)
{
    Opened opened;
    // The flag lives beside the list it stands for: the demonstration suite holds its own.
    store::Defaults &flags = Prefs::d();
    const bool migratedBefore = flags.boolean(migratedFlagKey()).value_or(false);
    // Whatever happens below, a history file exists or existed from here on: the older
    // list must never be turned into records again, or deleting the history would bring
    // back old texts as new dictations. Only the installation's own history says so: a
    // check's copy of a data folder or the generator's scratch folder leaves the user's
    // settings as they were, and the texts still come over at the application's next start.
    const bool ownFolder = isInstallationFolder(supportDir);
    const auto rememberMigration = [&flags, migratedBefore, ownFolder] {
        if (!migratedBefore && ownFolder)
            flags.setValue(migratedFlagKey(), true);
    };

    if (const std::optional<QByteArray> data = store::fileBytes(path)) {
        if (std::optional<QList<Dictation>> records = decode(*data)) {
            opened.records = std::move(*records);
            rememberMigration();
            return opened;
        }
    }
    if (QFile::exists(path)) {
        const qint64 unixSeconds = clock.now().toSecsSinceEpoch();
        const QString aside = supportDir + QStringLiteral("/history-illisible-")
            + QString::number(unixSeconds) + QStringLiteral(".json");
        if (QFile::rename(path, aside)) {
            opened.records = salvage(aside);
            opened.needsWrite = true;
            qCWarning(storeLog).noquote()
                << QStringLiteral("Parlio : historique illisible, mis de côté : %1 (%2 dictées récupérées)")
                       .arg(platform::folders::knownPath(aside))
                       .arg(opened.records.size());
        } else {
            opened.unreadable = true;
            qCWarning(storeLog).noquote()
                << QStringLiteral("Parlio : historique illisible, laissé tel quel : ")
                    + platform::folders::knownPath(path);
        }
        rememberMigration();
        return opened;
    }
    if (!migratedBefore) {
        opened.records = migrateRecentTexts(clock);
        opened.needsWrite = !opened.records.isEmpty();
        rememberMigration();
    }
    return opened;
}

} // namespace history_file
