#include "meeting/meeting_json.h"

#include "meeting/json_reader.h"
#include "store/json_scan.h"
#include "store/lone_surrogates.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace meeting_json {

namespace {

const QString kId = QStringLiteral("id");
const QString kDate = QStringLiteral("date");
const QString kSeconds = QStringLiteral("seconds");
const QString kAppName = QStringLiteral("appName");
const QString kAppPath = QStringLiteral("appPath");
const QString kStatus = QStringLiteral("status");
const QString kTitle = QStringLiteral("title");
const QString kSummary = QStringLiteral("summary");
const QString kDecisions = QStringLiteral("decisions");
const QString kActions = QStringLiteral("actions");
const QString kLines = QStringLiteral("lines");
const QString kNote = QStringLiteral("note");
const QString kSystemOffset = QStringLiteral("systemOffset");
const QString kT = QStringLiteral("t");
const QString kWho = QStringLiteral("who");
const QString kText = QStringLiteral("text");
const QString kWhat = QStringLiteral("what");
const QString kDone = QStringLiteral("done");

double clampedTime(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    return std::clamp(seconds, 0.0, maxSeconds);
}

// Reads an object, handing each key to `field`, which reads the value.
template <typename Field> bool readObject(JsonReader &reader, Field &&field)
{
    if (!reader.take('{'))
        return false;
    if (reader.take('}'))
        return true;
    do {
        const std::optional<QString> key = reader.string();
        if (!key || !reader.take(':') || !field(*key))
            return false;
    } while (reader.take(','));
    return reader.take('}');
}

template <typename Element> bool readArray(JsonReader &reader, Element &&element)
{
    if (!reader.take('['))
        return false;
    if (reader.take(']'))
        return true;
    do {
        if (!element())
            return false;
    } while (reader.take(','));
    return reader.take(']');
}

bool readText(JsonReader &reader, QString &out)
{
    std::optional<QString> text = reader.string();
    if (!text)
        return false;
    out = std::move(*text);
    return true;
}

bool readNumber(JsonReader &reader, double &out)
{
    const std::optional<double> number = reader.number();
    if (!number)
        return false;
    out = *number;
    return true;
}

bool readTexts(JsonReader &reader, QStringList &out)
{
    return readArray(reader, [&] {
        std::optional<QString> text = reader.string();
        if (text)
            out.append(std::move(*text));
        return text.has_value();
    });
}

// Each known key once; the record is complete when every required one was read.
bool readLine(JsonReader &reader, MeetingLine &line)
{
    int seen = 0;
    const bool read = readObject(reader, [&](const QString &key) {
        if (key == kT)
            return (seen |= 1, readNumber(reader, line.t));
        if (key == kWho)
            return (seen |= 2, readText(reader, line.who));
        if (key == kText)
            return (seen |= 4, readText(reader, line.text));
        return reader.skip();
    });
    line.t = clampedTime(line.t);
    return read && seen == 7;
}

bool readAction(JsonReader &reader, MeetingAction &action)
{
    int seen = 0;
    const bool read = readObject(reader, [&](const QString &key) {
        if (key == kWho)
            return (seen |= 1, readText(reader, action.who));
        if (key == kWhat)
            return (seen |= 2, readText(reader, action.what));
        if (key == kDone) {
            seen |= 4;
            const std::optional<bool> done = reader.boolean();
            action.done = done.value_or(false);
            return done.has_value();
        }
        return reader.skip();
    });
    return read && seen == 7;
}

bool readMeeting(JsonReader &reader, Meeting &meeting)
{
    int seen = 0;
    bool goodId = true;
    const bool read = readObject(reader, [&](const QString &key) {
        if (key == kId) {
            seen |= 1 << 0;
            QString id;
            if (!readText(reader, id))
                return false;
            const std::optional<QUuid> uuid = Meeting::parseId(id);
            goodId = uuid.has_value();
            meeting.id = uuid.value_or(QUuid());
            return true;
        }
        if (key == kDate)
            return (seen |= 1 << 1, readNumber(reader, meeting.date));
        if (key == kSeconds)
            return (seen |= 1 << 2, readNumber(reader, meeting.seconds));
        if (key == kAppName)
            return (seen |= 1 << 3, readText(reader, meeting.appName));
        if (key == kAppPath)
            return (seen |= 1 << 4, readText(reader, meeting.appPath));
        if (key == kStatus)
            return (seen |= 1 << 5, readText(reader, meeting.status));
        if (key == kTitle)
            return (seen |= 1 << 6, readText(reader, meeting.title));
        if (key == kSummary)
            return (seen |= 1 << 7, meeting.summary.clear(), readTexts(reader, meeting.summary));
        if (key == kDecisions)
            return (seen |= 1 << 8, meeting.decisions.clear(), readTexts(reader, meeting.decisions));
        if (key == kActions) {
            seen |= 1 << 9;
            meeting.actions.clear();
            return readArray(reader, [&] {
                MeetingAction action;
                const bool ok = readAction(reader, action);
                meeting.actions.append(std::move(action));
                return ok;
            });
        }
        if (key == kLines) {
            seen |= 1 << 10;
            meeting.lines.clear();
            return readArray(reader, [&] {
                MeetingLine line;
                const bool ok = readLine(reader, line);
                meeting.lines.append(std::move(line));
                return ok;
            });
        }
        if (key == kSystemOffset)
            return readNumber(reader, meeting.systemOffset);
        if (key == kNote) {
            // Optional: null is no note.
            if (reader.null()) {
                meeting.note.reset();
                return true;
            }
            QString note;
            if (!readText(reader, note))
                return false;
            meeting.note = std::move(note);
            return true;
        }
        return reader.skip();
    });
    meeting.seconds = clampedTime(meeting.seconds);
    meeting.systemOffset = clampedTime(meeting.systemOffset);
    return read && goodId && seen == (1 << 11) - 1 && std::isfinite(meeting.date);
}

// What the writing puts in the file is what the reading gives back, so that no value a
// meeting holds can make its record unreadable at the next launch (JSON has no number that is
// not finite: it would be written as null).

// A lone surrogate, which UTF-8 cannot hold, is read back as the replacement character.
QString storable(const QString &text)
{
    return lone_surrogates::replaced(text);
}

// A date that is not finite tells no moment: it is written as the one `Meeting::started` shows.
double storableDate(double date)
{
    return std::isfinite(date) ? date : 0;
}

QJsonArray textArray(const QStringList &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(storable(text));
    return array;
}

} // namespace

QJsonObject encode(const MeetingLine &line)
{
    return QJsonObject{{kT, clampedTime(line.t)}, {kWho, storable(line.who)}, {kText, storable(line.text)}};
}

QJsonObject encode(const MeetingAction &action)
{
    return QJsonObject{{kWho, storable(action.who)}, {kWhat, storable(action.what)}, {kDone, action.done}};
}

QJsonObject encode(const Meeting &meeting)
{
    QJsonArray actions;
    for (const MeetingAction &action : meeting.actions)
        actions.append(encode(action));
    QJsonArray lines;
    for (const MeetingLine &line : meeting.lines)
        lines.append(encode(line));
    QJsonObject object{
        {kId, Meeting::idText(meeting.id)},
        {kDate, storableDate(meeting.date)},
        {kSeconds, clampedTime(meeting.seconds)},
        {kAppName, storable(meeting.appName)},
        {kAppPath, storable(meeting.appPath)},
        {kStatus, storable(meeting.status)},
        {kTitle, storable(meeting.title)},
        {kSummary, textArray(meeting.summary)},
        {kDecisions, textArray(meeting.decisions)},
        {kActions, actions},
        {kLines, lines},
    };
    if (meeting.note)
        object.insert(kNote, storable(*meeting.note));
    if (const double offset = clampedTime(meeting.systemOffset); offset != 0)
        object.insert(kSystemOffset, offset);
    return object;
}

QByteArray encodeFile(const QList<Meeting> &meetings)
{
    QJsonArray array;
    for (const Meeting &meeting : meetings)
        array.append(encode(meeting));
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

namespace {

// The meeting one record's bytes hold, when they read whole as one. A text holding a byte that
// is not UTF-8 costs that character, not the meeting; the file is then not as it was written.
std::optional<Meeting> meetingFrom(const char *begin, const char *end, Decoded &decoded)
{
    JsonReader record(begin, end);
    Meeting meeting;
    if (!readMeeting(record, meeting) || !record.atEnd())
        return std::nullopt;
    decoded.damaged = decoded.damaged || record.replacedBytes();
    return meeting;
}

// Reads the file as the array it should be, each record's extent first so that a record of
// the wrong shape is left out alone. Answers where the text stops being that array, or
// nullptr when it is one to the end.
const char *readArrayOfRecords(JsonReader &reader, Decoded &decoded)
{
    if (!reader.take('['))
        return reader.position();
    if (reader.take(']'))
        return reader.atEnd() ? nullptr : reader.position();
    do {
        const char *start = reader.position();
        if (!reader.skip())
            return start;
        if (std::optional<Meeting> meeting = meetingFrom(start, reader.position(), decoded))
            decoded.meetings.append(std::move(*meeting));
        else
            decoded.damaged = true;
    } while (reader.take(','));
    if (!reader.take(']') || !reader.atEnd())
        return reader.position();
    return nullptr;
}

} // namespace

Decoded decodeFile(const QByteArray &bytes)
{
    const char *const end = bytes.constData() + bytes.size();
    JsonReader reader(bytes.constData(), end);
    Decoded decoded;
    const char *brokenAt = readArrayOfRecords(reader, decoded);
    if (!brokenAt)
        return decoded;
    // From where the text stops being JSON (a file cut short by a full disk or a crash, a value
    // or a byte no JSON holds), every whole record further on is still kept.
    decoded.damaged = true;
    json_scan::forEachWholeObject(QByteArrayView(brokenAt, end), [&decoded](QByteArrayView object) {
        if (std::optional<Meeting> meeting = meetingFrom(object.begin(), object.end(), decoded))
            decoded.meetings.append(std::move(*meeting));
    });
    return decoded;
}

} // namespace meeting_json
