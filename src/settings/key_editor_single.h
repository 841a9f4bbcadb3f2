#pragma once

#include "settings/key_editor_button.h"
#include "store/hotkey_def.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One optional key kept under one settings key (the hands-free key, the Enter key). It reads
// the stored key each time it is drawn, and refuses a key that any other feature uses: a
// dictation key, the translate key, the hands-free key or the Enter key, except its own.
class SingleKeyEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString settingsKey READ settingsKey WRITE setSettingsKey NOTIFY changed)
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    Q_PROPERTY(bool taken READ taken NOTIFY changed)
    Q_PROPERTY(int refresh READ refresh NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(QString buttonTone READ buttonTone NOTIFY changed)
    Q_PROPERTY(bool showsRemove READ showsRemove NOTIFY changed)
public:
    explicit SingleKeyEditor(QObject *parent = nullptr);
    SingleKeyEditor(const QString &settingsKey, QObject *parent = nullptr);
    ~SingleKeyEditor() override;

    QString settingsKey() const { return settingsKey_; }
    void setSettingsKey(const QString &key);
    bool recording() const { return recording_; }
    bool taken() const { return taken_; }
    int refresh() const { return refresh_; }
    KeyButtonLook look() const;
    QString buttonText() const { return look().text; }
    QString buttonTone() const { return look().tone; }
    bool showsRemove() const { return !recording_ && stored().has_value(); }

    std::optional<HotkeyDef> stored() const;

    // A click on the key button: starts a capture, or cancels the pending one.
    Q_INVOKABLE void click();
    Q_INVOKABLE void remove();
    // What the capture hands back (none for Escape).
    void captured(const std::optional<HotkeyDef> &key);

Q_SIGNALS:
    void changed();

private:
    QString settingsKey_;
    bool recording_ = false;
    bool taken_ = false;
    int refresh_ = 0;
};
