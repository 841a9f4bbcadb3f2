#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace store {

class WriteRetries;

// The settings a damaged settings file still holds whole. A byte that is not UTF-8 in a
// value's text costs that character alone; a name that held one names no setting, and is left
// out.
QJsonObject salvagedSettings(const QByteArray &bytes);

// A typed key-value settings file. Each value keeps its kind (Boolean, text, integer,
// number, list, data) through the file, because readers treat "a value of another kind"
// like "no value". Every change rewrites the whole file atomically. A file that does not
// parse keeps every setting whose key and value read whole (the others count as unset); the
// file is moved aside whole as "<name>-illisible-<Unix seconds>.json" beside it (said once in
// the log) and the settings kept are written at once in its place. When it can be neither
// read nor moved, this run never writes over it and keeps its changes in memory. A file that
// cannot be written keeps its changes in memory too, is written again a little later and once
// more at the quit, and told once (SaveTrouble). When the settings folder is deleted and
// another is held in its stead, the file is written there again with every setting held.
//
// File form: one JSON object; Booleans, texts, numbers and lists are plain JSON values,
// data is {"$data": "<base64>"}. Integral numbers read back as integers.
class Defaults : public QObject {
    Q_OBJECT
public:
    explicit Defaults(QString filePath, QObject *parent = nullptr);

    // The user's own settings file, $XDG_CONFIG_HOME/Parlio/settings.json, made on first use.
    static Defaults &standard();
    static void installStandard(std::unique_ptr<Defaults> defaults);

    QString filePath() const { return path_; }

    // The raw value; an invalid QVariant when the key is unset.
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const { return value(key).isValid(); }

    // Typed reads: a value of another kind counts as unset.
    std::optional<bool> boolean(const QString &key) const;
    std::optional<QString> text(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    // Integer reading accepts any number (truncated toward zero when in range) and Booleans.
    std::optional<qint64> integer(const QString &key) const;
    // The list, when the value is a list whose elements are all texts.
    std::optional<QStringList> stringList(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Removes `key` at once for every reader of this object, and rewrites the file on the
    // store's writer thread: for bookkeeping that a dictation must not wait ~10 ms for (the
    // file is synced to disk). A run that dies before the write leaves the key in the file.
    // A later change written at once is never overtaken by this older state.
    void removeInBackground(const QString &key);
    // Forgets every key and deletes the file.
    void clear();

Q_SIGNALS:
    void changed(const QString &key);

private:
    void load() const;
    void take(const QJsonObject &object) const;
    void setAside() const;
    void save() const;
    // The result of a write of the file (main thread): a failure is told once
    // (SaveTrouble) and the file is written again a little later and at the quit.
    void noteWrite(bool written) const;
    // Writes the file when its last write failed: the retry, and the quit's last try.
    void writeIfFailing() const;
    QByteArray serialized() const;

    // Orders this object's writes of its file: a write carries the number it was given and
    // is dropped when a newer one was asked for meanwhile.
    struct Writes;

    QString path_;
    std::shared_ptr<Writes> writes_;
    mutable bool loaded_ = false;
    // The file on disk could not be read or set aside: it is never written over.
    mutable bool keepFile_ = false;
    // Owned by this object (its parent).
    WriteRetries *retries_;
    mutable QVariantMap values_;
};

} // namespace store
