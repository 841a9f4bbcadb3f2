#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace look {

// The settings that views start their Local copies from, for QML:
//     Local { id: whisper; initial: () => LocalStarts.whisper() }
// Functions rather than properties on purpose: nothing here announces changes, so a view
// takes the value when it is created and never again.
//
// Hotkeys come as objects {kind, keyCode, mask, label} (their stored JSON form), snippets
// as {id, trigger, text} with the upper-case id text, styles as {kind raw value: style}.
class LocalStarts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit LocalStarts(QObject *parent = nullptr);

    Q_INVOKABLE bool muteDictating() const;
    Q_INVOKABLE bool pill() const;
    Q_INVOKABLE bool pillMoved() const;
    Q_INVOKABLE bool whisper() const;
    Q_INVOKABLE bool localMode() const;
    Q_INVOKABLE bool learn() const;
    Q_INVOKABLE bool readScreen() const;
    Q_INVOKABLE bool liveText() const;
    Q_INVOKABLE QString appearance() const;
    Q_INVOKABLE QString language() const;
    Q_INVOKABLE QString cleanupLevel() const;
    Q_INVOKABLE QString translate() const;
    Q_INVOKABLE QString micUID() const;
    Q_INVOKABLE bool pressEnter() const;
    Q_INVOKABLE QVariantList hotkeys() const;
    // The translation key, or null when none is set.
    Q_INVOKABLE QVariant translateHotkey() const;
    Q_INVOKABLE QString translateTarget() const;
    Q_INVOKABLE bool sounds() const;
    Q_INVOKABLE QVariantList snippets() const;
    Q_INVOKABLE QVariantMap styles() const;
    Q_INVOKABLE QStringList dictionaryWords() const;
};

} // namespace look
