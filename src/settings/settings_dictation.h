#pragma once

#include "audio/local_whisper.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The dictation section's rules for its view (QML singleton `SettingsDictation`): the picker
// options, the microphone row, the clean-up example and the on-device row, worked out from
// the page's values; and the writes that go beyond one page field. Inputs are given as the
// page holds them: a list of { id, name }.
class SettingsDictation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList languageOptions READ languageOptions CONSTANT)
    Q_PROPERTY(QVariantList translateOptions READ translateOptions CONSTANT)
    Q_PROPERTY(QVariantList cleanupOptions READ cleanupOptions CONSTANT)
    Q_PROPERTY(QString cleanupInput READ cleanupInput CONSTANT)
    // The muting row's help: what muting does, or why the sound is not muted (no way back).
    Q_PROPERTY(QString muteHelp READ muteHelp NOTIFY muteHelpChanged)
public:
    explicit SettingsDictation(QObject *parent = nullptr);

    static QVariantList languageOptions();
    static QVariantList translateOptions();
    static QVariantList cleanupOptions();
    static QString cleanupInput();
    // Looks the state folder up afresh.
    QString muteHelp() const;
    // What the statistics row says leaves the computer.
    Q_INVOKABLE static QString statisticsHelp();

    Q_INVOKABLE static QString cleanupOutput(const QString &level);
    Q_INVOKABLE static QString micHelp(const QString &micUID, const QVariantList &inputs);
    // The microphone picker's entries as { value, label }.
    Q_INVOKABLE static QVariantList micEntries(const QString &micUID, const QVariantList &inputs);
    // Stores "micName" for the id just chosen (empty when no input has it).
    Q_INVOKABLE static void storeMicName(const QString &uid, const QVariantList &inputs);
    // { help, good, retry, progress, fraction, toggle } for the on-device row; `model` is the
    // page's speech model, null when the program has none.
    Q_INVOKABLE static QVariantMap localRow(bool localMode, LocalWhisper *model);
    // After the on-device switch was stored: turning it on starts preparing the model.
    Q_INVOKABLE static void localSwitched(bool on, LocalWhisper *model);
    Q_INVOKABLE static void retryLocal(LocalWhisper *model);

Q_SIGNALS:
    void muteHelpChanged();
};
