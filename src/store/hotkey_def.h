#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One dictation key or mouse button. Key codes and flag bits are those of the stored
// settings (the X11 adapter maps the keyboard onto them), so stored keys and labels are
// the same on every machine.
struct HotkeyDef {
    QString kind;        // "combo", "mod" or "mouse"
    quint16 keyCode = 0;
    quint64 mask = 0;    // combo: modifier flags to hold; mod: the modifier's own flag bit
    QString label;

    friend bool operator==(const HotkeyDef &, const HotkeyDef &) = default;

    QJsonObject toJson() const;
    // All four keys are required, with the right kinds and ranges.
    static std::optional<HotkeyDef> fromJson(const QJsonValue &json);

    static std::optional<HotkeyDef> decode(const QByteArray &data);
    static std::optional<QList<HotkeyDef>> decodeList(const QByteArray &data);
    QByteArray encode() const;
    static QByteArray encodeList(const QList<HotkeyDef> &keys);
};
