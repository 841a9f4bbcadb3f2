#include "meeting/meeting_json.h"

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

bool readText(const QJsonObject &object, const QString &key, QString &out)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool readNumber(const QJsonObject &object, const QString &key, double &out)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return false;
    out = value.toDouble();
    return true;
}

bool readTexts(const QJsonObject &object, const QString &key, QStringList &out)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue element : array) {
        if (!element.isString())
            return false;
        out.append(element.toString());
    }
    return true;
}

template <typename T, typename Decode>
bool readList(const QJsonObject &object, const QString &key, QList<T> &out, Decode decodeOne)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue element : array) {
        std::optional<T> item = decodeOne(element);
        if (!item)
            return false;
        out.append(std::move(*item));
    }
    return true;
}

QJsonArray textArray(const QStringList &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return array;
}

} // namespace

QJsonObject encode(const MeetingLine &line)
{
    return QJsonObject{{kT, line.t}, {kWho, line.who}, {kText, line.text}};
}

std::optional<MeetingLine> decodeLine(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    MeetingLine line;
    if (!readNumber(object, kT, line.t) || !readText(object, kWho, line.who)
        || !readText(object, kText, line.text))
        return std::nullopt;
    line.t = clampedTime(line.t);
    return line;
}

QJsonObject encode(const MeetingAction &action)
{
    return QJsonObject{{kWho, action.who}, {kWhat, action.what}, {kDone, action.done}};
}

std::optional<MeetingAction> decodeAction(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    MeetingAction action;
    const QJsonValue done = object.value(kDone);
    if (!readText(object, kWho, action.who) || !readText(object, kWhat, action.what) || !done.isBool())
        return std::nullopt;
    action.done = done.toBool();
    return action;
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
        {kDate, meeting.date},
        {kSeconds, meeting.seconds},
        {kAppName, meeting.appName},
        {kAppPath, meeting.appPath},
        {kStatus, meeting.status},
        {kTitle, meeting.title},
        {kSummary, textArray(meeting.summary)},
        {kDecisions, textArray(meeting.decisions)},
        {kActions, actions},
        {kLines, lines},
    };
    if (meeting.note)
        object.insert(kNote, *meeting.note);
    return object;
}

std::optional<Meeting> decode(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    Meeting meeting;
    QString id;
    if (!readText(object, kId, id))
        return std::nullopt;
    const std::optional<QUuid> uuid = Meeting::parseId(id);
    if (!uuid)
        return std::nullopt;
    meeting.id = *uuid;
    const bool complete = readNumber(object, kDate, meeting.date)
        && readNumber(object, kSeconds, meeting.seconds) && readText(object, kAppName, meeting.appName)
        && readText(object, kAppPath, meeting.appPath) && readText(object, kStatus, meeting.status)
        && readText(object, kTitle, meeting.title) && readTexts(object, kSummary, meeting.summary)
        && readTexts(object, kDecisions, meeting.decisions)
        && readList(object, kActions, meeting.actions, &decodeAction)
        && readList(object, kLines, meeting.lines, &decodeLine);
    if (!complete || !std::isfinite(meeting.date))
        return std::nullopt;
    meeting.seconds = clampedTime(meeting.seconds);
    // The one optional key: absent (or null) is no note.
    const QJsonValue note = object.value(kNote);
    if (note.isString())
        meeting.note = note.toString();
    else if (!note.isUndefined() && !note.isNull())
        return std::nullopt;
    return meeting;
}

QByteArray encodeFile(const QList<Meeting> &meetings)
{
    QJsonArray array;
    for (const Meeting &meeting : meetings)
        array.append(encode(meeting));
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

Decoded decodeFile(const QByteArray &bytes)
{
    Decoded decoded;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        decoded.damaged = true;
        return decoded;
    }
    const QJsonArray array = document.array();
    decoded.meetings.reserve(array.size());
    for (const QJsonValue element : array) {
        if (std::optional<Meeting> meeting = decode(element))
            decoded.meetings.append(std::move(*meeting));
        else
            decoded.damaged = true;
    }
    return decoded;
}

} // namespace meeting_json
