#pragma once

#include "store/stored_list.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One dictation key or mouse button. Key codes and flag bits are those of the stored
// settings (the X11 adapter maps the keyboard onto them), so stored keys and labels are
// the same on every machine.
struct HotkeyDef {
    QString kind; // "combo", "mod" or "mouse"
    quint16 keyCode = 0;
    quint64 mask = 0; // combo: modifier flags to hold; mod: the modifier's own flag bit
    QString label;

    friend bool operator==(const HotkeyDef &, const HotkeyDef &) = default;

    QJsonObject toJson() const;
    // All four keys are required, with the right kinds and ranges. Earlier versions stored a
    // function key taken alone with a blank before its name (" F5"): it reads as the same
    // key chosen now ("F5").
    static std::optional<HotkeyDef> fromJson(const QJsonValue &json);

    static std::optional<HotkeyDef> decode(const QByteArray &data);
    // A JSON array of keys; an element that does not read is kept aside in `unreadable` and
    // hides no other. None when the data is not a JSON array.
    static std::optional<StoredList<HotkeyDef>> decodeList(const QByteArray &data);
    QByteArray encode() const;
    // The keys in order, then the `carried` elements as they were read.
    static QByteArray encodeList(const QList<HotkeyDef> &keys, const QJsonArray &carried = {});

    // The modifier keys a "mod" hotkey can be: key code, own flag bit and label.
    struct Modifier {
        quint16 keyCode;
        quint64 flag;
        QString label;
    };
    static const QList<Modifier> &modifiers();
    static std::optional<Modifier> modifier(quint16 keyCode);
    // The name shown for special keys (Espace, Entrée, F1…, arrows); empty for other keys.
    static QString keyName(quint16 keyCode);
    // F1 to F15: the only keys a capture takes without a modifier.
    static bool isFunctionKey(quint16 keyCode);
    // "fn " when fn is held, then the Control, Option, Shift and Command symbols, a blank and
    // the key's name; a key without modifiers (F1 to F15) is its name alone.
    static QString comboLabel(quint64 mask, const QString &key);
    // "Clic molette" for the wheel, else "Souris bouton N" counting buttons from 1.
    static QString mouseLabel(qint64 button);
};
