#pragma once

#include "settings/key_editor_button.h"
#include "store/hotkey_def.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The keys held to dictate: one or two, shown as two slots. Slot 0 always holds a key, so
// the list can never be emptied here; a captured key drops any equal key elsewhere in the
// list and takes the translate key's place when it was the translate key. Keeps its own copy
// of the list, read when it is made.
class HotkeyEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int recordingSlot READ recordingSlot NOTIFY changed)
    Q_PROPERTY(QStringList slotTexts READ slotTexts NOTIFY changed)
    Q_PROPERTY(QStringList slotTones READ slotTones NOTIFY changed)
    Q_PROPERTY(bool showsRemove READ showsRemove NOTIFY changed)
    Q_PROPERTY(bool showsReset READ showsReset NOTIFY changed)
    Q_PROPERTY(QString resetHelp READ resetHelp CONSTANT)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
public:
    explicit HotkeyEditor(QObject *parent = nullptr);
    ~HotkeyEditor() override;

    QList<HotkeyDef> keys() const { return keys_; }
    // The slot whose capture is pending, -1 for none.
    int recordingSlot() const { return recording_; }
    KeyButtonLook look(int slot) const;
    QStringList slotTexts() const;
    QStringList slotTones() const;
    // The cross of slot 1: only with two keys and while slot 1 is not recording.
    bool showsRemove() const { return keys_.size() == 2 && recording_ != 1; }
    // The way back to the default keys, shown while the list differs from them.
    bool showsReset() const;
    // "Revenir à Ctrl droite": the built-in keys the reset brings back.
    static QString resetHelp();
    // The line under the row's title: how to dictate, or the note that a key held here never
    // fires on this system.
    QString detail() const;

    Q_INVOKABLE void click(int slot);
    Q_INVOKABLE void remove();
    Q_INVOKABLE void reset();
    void captured(int slot, const std::optional<HotkeyDef> &key);

Q_SIGNALS:
    void changed();

private:
    void store(QList<HotkeyDef> keys);

    QList<HotkeyDef> keys_;
    int recording_ = -1;
};
