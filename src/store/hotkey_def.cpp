/*
 * Reads and writes a HotkeyDef as one JSON object with the keys kind, keyCode, mask and label.
 * decode parses a single object from bytes, and the list forms pass each element through fromJson
 * and toJson by way of decodeStoredList and encodeStoredList. fromJson refuses the whole key when
 * any of the four keys is missing, has the wrong kind or is out of range, so a caller never
 * receives a half-filled key.
 */
#include "store/hotkey_def.h"

#include <QJsonDocument>

#include <cmath>

namespace {

// A JSON number that is a whole number within [0, max]; JSON numbers are doubles, so
// values beyond 2^53 cannot be told apart and are refused past that.
std::optional<quint64> wholeNumber(const QJsonValue &value, double max)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range test comes before the cast, so NaN, infinities and out-of-range doubles never
    // reach a conversion to quint64. The trunc test refuses fractions: 3.5 fails, 3.0 passes as 3.
    if (!std::isfinite(number) || number < 0 || number > max || std::trunc(number) != number)
        return std::nullopt;
    return static_cast<quint64>(number);
}

} // namespace

QJsonObject HotkeyDef::toJson() const
{
    // keyCode and mask go out as doubles, the only number JSON holds, which is why fromJson bounds
    // the mask at 2^53.
    return QJsonObject{{QStringLiteral("kind"), kind},
        {QStringLiteral("keyCode"), static_cast<double>(keyCode)},
        {QStringLiteral("mask"), static_cast<double>(mask)}, {QStringLiteral("label"), label}};
}

std::optional<HotkeyDef> HotkeyDef::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const QJsonValue kind = object.value(QStringLiteral("kind"));
    const QJsonValue label = object.value(QStringLiteral("label"));
    // The bound of 65535 lets the later cast to quint16 keep the value whole.
    const auto keyCode = wholeNumber(object.value(QStringLiteral("keyCode")), 65535.0);
    const auto mask = wholeNumber(object.value(QStringLiteral("mask")), 9007199254740992.0);
    if (!kind.isString() || !label.isString() || !keyCode || !mask)
        return std::nullopt;
    QString text = label.toString();
    // Only one leading blank is dropped: " F5" reads as "F5", and "  F5" reads as " F5".
    if (text.startsWith(u' '))
        text = text.mid(1);
    return HotkeyDef{kind.toString(), static_cast<quint16>(*keyCode), *mask, text};
}

std::optional<HotkeyDef> HotkeyDef::decode(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // A parse error, or a top-level array or scalar, is refused here before fromJson sees it.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

std::optional<StoredList<HotkeyDef>> HotkeyDef::decodeList(const QByteArray &data)
{
    return decodeStoredList<HotkeyDef>(data, &HotkeyDef::fromJson);
}

QByteArray HotkeyDef::encode() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

QByteArray HotkeyDef::encodeList(const QList<HotkeyDef> &keys, const QJsonArray &carried)
{
    return encodeStoredList(keys, carried, [](const HotkeyDef &key) { return key.toJson(); });
}
