#pragma once

#include "settings/key_editor_button.h"
#include "store/hotkey_def.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The translate key ("translateHotkey") and the language it translates into
// ("translateKeyTarget"). Refuses a dictation key only: the hands-free and Enter keys may
// double as the translate key. Keeps its own copies, read when it is made.
class TranslateHotkeyEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    Q_PROPERTY(bool taken READ taken NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(QString buttonTone READ buttonTone NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
    Q_PROPERTY(bool showsRemove READ showsRemove NOTIFY changed)
    Q_PROPERTY(QString target READ target NOTIFY changed)
    Q_PROPERTY(int targetIndex READ targetIndex NOTIFY changed)
    Q_PROPERTY(QVariantList targets READ targets CONSTANT)
public:
    explicit TranslateHotkeyEditor(QObject *parent = nullptr);
    ~TranslateHotkeyEditor() override;

    std::optional<HotkeyDef> key() const { return key_; }
    bool recording() const { return recording_; }
    bool taken() const { return taken_; }
    KeyButtonLook look() const;
    QString buttonText() const { return look().text; }
    QString buttonTone() const { return look().tone; }
    QString tooltip() const;
    bool showsRemove() const { return key_.has_value() && !recording_; }
    QString target() const { return target_; }
    // The target's place in `targets`; -1 when the stored code is not one of them.
    int targetIndex() const;
    // The languages offered, as { value: code, label: French name }, "Désactivée" left out.
    static QVariantList targets();

    Q_INVOKABLE void click();
    Q_INVOKABLE void remove();
    Q_INVOKABLE void pickTarget(const QString &code);
    void captured(const std::optional<HotkeyDef> &key);

Q_SIGNALS:
    void changed();

private:
    std::optional<HotkeyDef> key_;
    QString target_;
    bool recording_ = false;
    bool taken_ = false;
};
