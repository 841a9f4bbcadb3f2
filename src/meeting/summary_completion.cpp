// The meeting completed from the summary's answer, or marked failed with the reason.
#include "meeting/meeting_processor.h"

#include "audio/text_rules_unicode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// At most the first maxCharacters characters. The cut is looked for in a bounded stretch
// (a character is at least one unit), so an answer of megabytes costs no more than a short one.
QString capped(const QString &text)
{
    if (text.size() <= MeetingProcessor::maxCharacters)
        return text;
    return text_rules::leftCharacters(
        text.left(4 * MeetingProcessor::maxCharacters), MeetingProcessor::maxCharacters);
}

// The user is spoken to: a point that starts "Toi " starts "Tu ".
QString spokenTo(QString point)
{
    if (point.startsWith(QStringLiteral("Toi ")))
        point.replace(0, 4, QStringLiteral("Tu "));
    return point;
}

// The strings of an array of strings, else nothing.
QStringList points(const QJsonValue &value)
{
    if (!value.isArray())
        return {};
    const QJsonArray array = value.toArray();
    QStringList out;
    for (const QJsonValue item : array) {
        if (!item.isString())
            return {};
        if (out.size() < MeetingProcessor::maxPoints)
            out.append(capped(spokenTo(item.toString())));
    }
    return out;
}

QString textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? capped(value.toString()) : QString();
}

QList<MeetingAction> actions(const QJsonValue &value)
{
    if (!value.isArray())
        return {};
    const QJsonArray array = value.toArray();
    QList<MeetingAction> out;
    for (const QJsonValue item : array) {
        if (!item.isObject())
            return {};
        if (out.size() < MeetingProcessor::maxPoints) {
            const QJsonObject object = item.toObject();
            out.append(
                {textOf(object, QStringLiteral("qui")), textOf(object, QStringLiteral("quoi")), false});
        }
    }
    return out;
}

void fail(Meeting &meeting, const QString &note)
{
    meeting.status = meeting_status::failed;
    meeting.note = note;
}

const QString generic
    = QStringLiteral("Transcription faite, mais le résumé n'a pas pu être rédigé. Réessaie.");

} // namespace

void MeetingProcessor::complete(Meeting &meeting, const SummaryOutcome &outcome)
{
    if (!outcome) {
        const std::optional<RelayFailure> &relay = outcome.failure().relay;
        if (relay && relay->kind == RelayFailure::Kind::DailyLimit)
            fail(meeting,
                QStringLiteral(
                    "Transcription faite, mais la limite du jour est atteinte : le résumé sera rédigé si "
                    "tu réessaies demain."));
        else
            fail(meeting, generic);
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(outcome.value().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        fail(meeting, generic);
        return;
    }
    const QJsonObject answer = document.object();
    meeting.title = textOf(answer, QStringLiteral("titre"));
    meeting.summary = points(answer.value(QStringLiteral("resume")));
    meeting.decisions = points(answer.value(QStringLiteral("decisions")));
    meeting.actions = actions(answer.value(QStringLiteral("actions")));
    meeting.status = meeting_status::done;
}
