#pragma once

#include "meeting/meeting.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

// The JSON form of meetings in "meetings.json": the plain keyed coding of the fields, every
// key the field's name, only "note" and "systemOffset" optional (left out when there is no note
// and when the offset is 0). Unknown keys are ignored; a missing key, a value of the wrong kind
// or an id that is not a hyphenated UUID makes a record undecodable. Times ("t", "seconds",
// "systemOffset") are brought into [0, 10^7] seconds, so that no later arithmetic meets a
// negative or absurd length. Encoding writes only what decoding reads back the same: times
// brought into that range, a date that is not finite as 0, a lone surrogate as U+FFFD.
namespace meeting_json {

// The largest time kept, in seconds (about 115 days).
constexpr double maxSeconds = 1e7;

QJsonObject encode(const Meeting &meeting);
QJsonObject encode(const MeetingLine &line);
QJsonObject encode(const MeetingAction &action);

// The whole file: a compact JSON array.
QByteArray encodeFile(const QList<Meeting> &meetings);

// What a file's bytes give, record by record. Read straight from the bytes, without a
// document tree: a file of a hundred long meetings opens in a fraction of the time. A record
// that does not read is left out, and every whole record before and after it is kept, also
// where the text stops being JSON (a record cut short, a value or a byte no JSON holds). A byte
// that is not UTF-8 in a text costs that character alone: it reads as U+FFFD.
struct Decoded {
    QList<Meeting> meetings; // every whole record that decodes, in file order
    // Not an array, cut short, at least one record left out, or a text that held a byte that is
    // not UTF-8.
    bool damaged = false;
};
Decoded decodeFile(const QByteArray &bytes);

} // namespace meeting_json
