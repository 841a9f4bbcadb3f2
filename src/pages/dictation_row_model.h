#pragma once

#include "pages/dictation_row_face.h"
#include "store/dictation.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

#include "store/store.h"

// Everything one dictation row shows and does, for the row drawn by DictationRow.qml: the
// record with id `dictationId` in `store`, its face, the row's passing states (copied check
// mark, recovery under way, recovery failed) and its actions. The passing states live as
// long as this object, which the row keeps for as long as it shows that dictation.
class DictationRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString dictationId READ dictationId WRITE setDictationId NOTIFY dictationIdChanged)

    Q_PROPERTY(bool found READ found NOTIFY faceChanged)
    Q_PROPERTY(QString text READ text NOTIFY faceChanged)
    Q_PROPERTY(QString appName READ appName NOTIFY faceChanged)
    Q_PROPERTY(QString appPath READ appPath NOTIFY faceChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY faceChanged)
    Q_PROPERTY(QString message READ message NOTIFY faceChanged)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY faceChanged)
    Q_PROPERTY(bool canRecover READ canRecover NOTIFY faceChanged)
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY faceChanged)
    Q_PROPERTY(QString time READ time NOTIFY faceChanged)
    Q_PROPERTY(QString words READ words NOTIFY faceChanged)
    Q_PROPERTY(bool transformBadge READ transformBadge NOTIFY faceChanged)
    Q_PROPERTY(bool noteBadge READ noteBadge NOTIFY faceChanged)
    Q_PROPERTY(QString translatedBadge READ translatedBadge NOTIFY faceChanged)

    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(bool recovering READ recovering NOTIFY recoveryChanged)
    Q_PROPERTY(bool recoverFailed READ recoverFailed NOTIFY recoveryChanged)
    Q_PROPERTY(QString recoverLabel READ recoverLabel NOTIFY recoveryChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)

public:
    explicit DictationRowModel(QObject *parent = nullptr);

    Store *store() const { return store_; }
    void setStore(Store *store);
    QString dictationId() const { return id_; }
    void setDictationId(const QString &id);

    bool found() const { return record_.has_value(); }
    QString text() const { return record_ ? record_->text : QString(); }
    QString appName() const { return record_ ? record_->appName : QString(); }
    QString appPath() const { return record_ ? record_->appPath : QString(); }
    bool failed() const { return face_.failed; }
    QString message() const;
    bool canPlay() const { return face_.hasRecording; }
    bool canRecover() const { return face_.failed && face_.hasRecording; }
    bool canCopy() const { return face_.canCopy; }
    QString time() const { return face_.time; }
    QString words() const { return face_.words; }
    bool transformBadge() const { return face_.transformBadge; }
    bool noteBadge() const { return face_.noteBadge; }
    QString translatedBadge() const { return face_.translatedBadge; }

    bool copied() const { return copied_; }
    bool recovering() const { return recovering_; }
    bool recoverFailed() const { return recoverFailed_; }
    QString recoverLabel() const;
    bool playing() const;

    // Puts the text on the clipboard and shows the check mark for 1.2 s (each click
    // schedules its own end; the earliest one ends the mark).
    Q_INVOKABLE void copy();
    // Deletes the record and its recording at once (stopping it first if it plays).
    Q_INVOKABLE void remove();
    // Plays or stops the record's recording on the shared player.
    Q_INVOKABLE void togglePlay();
    // Transcribes the failed record again (Recovery::recover).
    Q_INVOKABLE void recover();

    // How long the check mark stays; tests shorten it.
    static void setCopiedDelayForTesting(std::chrono::milliseconds delay);

Q_SIGNALS:
    void storeChanged();
    void dictationIdChanged();
    void faceChanged();
    void copiedChanged();
    void recoveryChanged();
    void playingChanged();

private:
    void refresh();
    void setRecoveryState(bool recovering, bool failed);

    QPointer<Store> store_;
    QString id_;
    std::optional<Dictation> record_;
    DictationRowFace face_;
    // Set by each click; every scheduled end clears it, so the earliest one ends the mark.
    bool copied_ = false;
    bool recovering_ = false;
    bool recoverFailed_ = false;
    bool playing_ = false;
};
