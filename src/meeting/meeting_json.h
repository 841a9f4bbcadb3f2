#pragma once

#include "meeting/meeting.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

// The JSON form of meetings in "meetings.json": the plain keyed coding of the fields, every
// key the field's name, only "note" optional (left out when there is none). Unknown keys are
// ignored; a missing key, a value of the wrong kind or an id that is not a hyphenated UUID
// makes a record undecodable. Times ("t", "seconds") are brought into [0, 10^7] seconds, so
// that no later arithmetic meets a negative or absurd length.
namespace meeting_json {

// The largest time kept, in seconds (about 115 days).
constexpr double maxSeconds = 1e7;

QJsonObject encode(const Meeting &meeting);
std::optional<Meeting> decode(const QJsonValue &value);

QJsonObject encode(const MeetingLine &line);
std::optional<MeetingLine> decodeLine(const QJsonValue &value);
QJsonObject encode(const MeetingAction &action);
std::optional<MeetingAction> decodeAction(const QJsonValue &value);

// The whole file: a compact JSON array.
QByteArray encodeFile(const QList<Meeting> &meetings);

// What a file's bytes give, record by record.
struct Decoded {
    QList<Meeting> meetings; // every record that decodes, in file order
    bool damaged = false; // not an array, or at least one record left out
};
Decoded decodeFile(const QByteArray &bytes);

} // namespace meeting_json
