#include "store/defaults.h"
#include "store/file_bytes.h"
#include "store/file_writer.h"
#include "store/object_salvage.h"
#include "store/save_trouble.h"
#include "store/store_log.h"
#include "store/write_retries.h"

#include "platform/clock.h"
#include "platform/folder_taken_up.h"
#include "platform/folders.h"
#include "platform/private_file.h"
#include "platform/shared_slot.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <cmath>
#include <mutex>

#include <sys/stat.h>

namespace store {

namespace {

platform::SharedSlot<Defaults> defaultsSlot;

// Background writes asked and not yet done, in the whole process: a settings object opening
// its file waits for them, so it never reads a state older than one written before.
std::atomic<int> writesInBackground{0};

const QString dataTag = QStringLiteral("$data");

} // namespace

QJsonObject salvagedSettings(const QByteArray &bytes)
{
    QJsonObject kept = wholeMembers(badBytesReplaced(bytes));
    if (bytes.isValidUtf8())
        return kept;
    for (auto it = kept.begin(); it != kept.end();)
        it = it.key().contains(QChar::ReplacementCharacter) ? kept.erase(it) : std::next(it);
    return kept;
}

namespace {

QVariant fromJson(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Double: {
        const double number = json.toDouble();
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e15)
            return static_cast<qint64>(number);
        return number;
    }
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue element : json.toArray())
            list.append(fromJson(element));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        if (object.size() == 1 && object.value(dataTag).isString())
            return QByteArray::fromBase64(object.value(dataTag).toString().toLatin1());
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    default:
        return {};
    }
}

QJsonValue toJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return static_cast<double>(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        return std::isfinite(number) ? QJsonValue(number) : QJsonValue();
    }
    case QMetaType::QByteArray:
        return QJsonObject{{dataTag, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QString &text : value.toStringList())
            array.append(text);
        return array;
    }
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &element : value.toList())
            array.append(toJson(element));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), toJson(it.value()));
        return object;
    }
    default:
        return {};
    }
}

// Lists are kept as QVariantList whatever the caller passed, so that reads see one kind.
QVariant normalised(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList) {
        QVariantList list;
        for (const QVariant &element : value.toList())
            list.append(normalised(element));
        return list;
    }
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::UInt
        || value.typeId() == QMetaType::Long || value.typeId() == QMetaType::ULong
        || value.typeId() == QMetaType::ULongLong)
        return value.toLongLong();
    if (value.typeId() == QMetaType::Float)
        return value.toDouble();
    return value;
}

} // namespace

namespace {

// The settings hold the last dictated texts, snippets and vocabulary: their folder is this
// user's only. A folder that is a link, or another user's, is refused for the whole run:
// the settings then live in memory.
bool makeFolder(const QString &settingsFile)
{
    return platform::folders::ensurePrivateDir(QFileInfo(settingsFile).absolutePath());
}

// Whether the settings' folder may be looked into: missing (it is made at the first write),
// or claimed as this user's private folder.
bool folderUsable(const QString &settingsFile)
{
    const QString folder = QFileInfo(settingsFile).absolutePath();
    struct stat entry { };
    if (::lstat(QFile::encodeName(folder).constData(), &entry) != 0)
        return true;
    return platform::folders::ensurePrivateDir(folder);
}

// Settings written by an earlier version, or a crash's leftovers, are made private at start.
// False when the folder is refused: nothing is read from it.
bool tighten(const QString &settingsFile)
{
    if (!folderUsable(settingsFile))
        return false;
    platform::tightenPrivateFile(settingsFile);
    platform::removeLeftoverTemporaries(settingsFile);
    return true;
}

} // namespace

struct Defaults::Writes {
    std::mutex mutex; // held while the file is replaced
    quint64 latest = 0; // the number of the newest write asked
};

Defaults::Defaults(QString filePath, QObject *parent)
    : QObject(parent)
    , path_(std::move(filePath))
    , writes_(std::make_shared<Writes>())
    , retries_(new WriteRetries({[this] { writeIfFailing(); }, [this] { writeIfFailing(); }}, this))
{
    // The settings folder deleted: the file went with it, changed since or not, and is written
    // again with every setting held, into the folder held in its stead (or, while none is, the
    // write fails and waits for its retries).
    platform::folders::TakenUp::followFilesOf(platform::folders::TakenUp::Root::Settings, this, [this] {
        if (loaded_)
            save();
    });
}

Defaults &Defaults::standard()
{
    return defaultsSlot.get([] {
        return std::make_unique<Defaults>(platform::folders::configDir() + QStringLiteral("/settings.json"));
    });
}

void Defaults::installStandard(std::unique_ptr<Defaults> defaults)
{
    defaultsSlot.install(std::move(defaults));
}

QVariant Defaults::value(const QString &key) const
{
    load();
    return values_.value(key);
}

std::optional<bool> Defaults::boolean(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return std::nullopt;
}

std::optional<QString> Defaults::text(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return std::nullopt;
}

std::optional<QByteArray> Defaults::data(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return std::nullopt;
}

std::optional<qint64> Defaults::integer(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == QMetaType::Double) {
        const double number = v.toDouble();
        if (std::isfinite(number) && std::fabs(number) < 9.0e18)
            return static_cast<qint64>(number);
    }
    return std::nullopt;
}

std::optional<QStringList> Defaults::stringList(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant &element : v.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

void Defaults::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    load();
    values_.insert(key, normalised(value));
    save();
    Q_EMIT changed(key);
}

void Defaults::remove(const QString &key)
{
    load();
    if (values_.remove(key) == 0)
        return;
    save();
    Q_EMIT changed(key);
}

void Defaults::removeInBackground(const QString &key)
{
    load();
    if (values_.remove(key) == 0)
        return;
    Q_EMIT changed(key);
    if (keepFile_)
        return;
    const QByteArray bytes = serialized();
    quint64 number = 0;
    {
        const std::lock_guard lock(writes_->mutex);
        number = ++writes_->latest;
    }
    ++writesInBackground;
    const QPointer<Defaults> self(this);
    store::FileWriter::shared().run(path_, [writes = writes_, number, bytes, path = path_, self] {
        {
            const std::lock_guard lock(writes->mutex);
            // A newer state of the file was written at once, or is on its way.
            if (writes->latest == number && !(makeFolder(path) && replaceFile(path, bytes))) {
                // Told on the main thread, where this object lives and may be gone by then.
                if (QCoreApplication *app = QCoreApplication::instance())
                    QMetaObject::invokeMethod(
                        app,
                        [self] {
                            if (self)
                                self->noteWrite(false);
                        },
                        Qt::QueuedConnection);
            }
        }
        --writesInBackground;
    });
}

void Defaults::clear()
{
    loaded_ = true;
    values_.clear();
    const std::lock_guard lock(writes_->mutex);
    ++writes_->latest;
    if (folderUsable(path_))
        QFile::remove(path_);
}

void Defaults::load() const
{
    if (loaded_)
        return;
    loaded_ = true;
    if (writesInBackground.load() > 0)
        store::FileWriter::shared().flush();
    if (!tighten(path_)) {
        // Refused (said once in the log): what this run changes stays in memory, which the
        // user is told on screen too, since the settings start afresh.
        keepFile_ = true;
        const QString folder = QFileInfo(path_).absolutePath();
        SaveTrouble::settingsRefused(folder, platform::folders::refusalOf(folder));
        return;
    }
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists()) {
            // Present but unreadable: writing would replace what we could not even read.
            keepFile_ = true;
            qCWarning(storeLog).noquote()
                << QStringLiteral("Parlio : réglages illisibles, laissés tels quels : ")
                    + platform::folders::knownPath(path_);
        }
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject()) {
        take(document.object());
        return;
    }
    // An empty file holds nothing to lose; anything else is the user's settings, damaged: one
    // bad byte must not cost every other setting, so each one that reads whole is kept, and the
    // file itself is kept whole beside the new one rather than replaced.
    if (bytes.trimmed().isEmpty())
        return;
    take(salvagedSettings(bytes));
    setAside();
    // Written at once: the damaged file has left its place, and a run that changes nothing
    // would otherwise leave the next one without the settings kept here.
    if (!values_.isEmpty())
        save();
}

void Defaults::take(const QJsonObject &object) const
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QVariant v = fromJson(it.value());
        if (v.isValid())
            values_.insert(it.key(), v);
    }
}

void Defaults::setAside() const
{
    const QFileInfo info(path_);
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral("-illisible-")
        + QString::number(platform::Clock::system().now().toSecsSinceEpoch());
    QString aside = stem + QStringLiteral(".json");
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + u'-' + QString::number(n) + QStringLiteral(".json");
    if (QFile::rename(path_, aside)) {
        qCWarning(storeLog).noquote()
            << QStringLiteral("Parlio : réglages illisibles, mis de côté : %1 (réglages gardés : %2)")
                   .arg(platform::folders::knownPath(aside))
                   .arg(values_.size());
        return;
    }
    keepFile_ = true;
    qCWarning(storeLog).noquote() << QStringLiteral("Parlio : réglages illisibles, laissés tels quels : ")
            + platform::folders::knownPath(path_);
}

QByteArray Defaults::serialized() const
{
    QJsonObject object;
    for (auto it = values_.begin(); it != values_.end(); ++it) {
        const QJsonValue json = toJson(it.value());
        if (!json.isUndefined() && !json.isNull())
            object.insert(it.key(), json);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void Defaults::save() const
{
    if (keepFile_)
        return; // changes of this run stay in memory
    const QByteArray bytes = serialized();
    // Under the lock, a background write of an older state cannot land after this one.
    const std::lock_guard lock(writes_->mutex);
    ++writes_->latest;
    noteWrite(makeFolder(path_) && replaceFile(path_, bytes));
}

void Defaults::writeIfFailing() const
{
    if (WriteRetries::failing(path_))
        save();
}

void Defaults::noteWrite(bool written) const
{
    retries_->report(path_, written, QStringLiteral("réglages non enregistrés, gardés en mémoire"));
}

} // namespace store
