// The meeting completed from the summary's answer, or marked failed with the reason.
#include "meeting/meeting_processor.h"

#include "meeting/meeting_log.h"

#include "audio/text_rules_unicode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// What is wrong with an answer, for the log.
struct SummaryFault {
    QString why;
};

// A key's value as the answer should hold it, or what is wrong with it.
template <typename T> using SummaryRead = platform::Outcome<T, SummaryFault>;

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

// A key the model left out, or set to null, leaves its field empty.
bool leftOut(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

QString namedKey(const QString &key)
{
    return QStringLiteral("« ") + key + QStringLiteral(" »");
}

SummaryRead<QString> textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (leftOut(value))
        return QString();
    if (!value.isString())
        return SummaryFault{namedKey(key) + QStringLiteral(" n'est pas un texte")};
    return capped(value.toString());
}

// A list of texts. A null among them is a slot the model left empty and is skipped; any
// other kind of item means the model did not write this list as asked.
SummaryRead<QStringList> pointsOf(const QJsonObject &answer, const QString &key)
{
    const QJsonValue value = answer.value(key);
    if (leftOut(value))
        return QStringList();
    if (!value.isArray())
        return SummaryFault{namedKey(key) + QStringLiteral(" n'est pas une liste")};
    const QJsonArray array = value.toArray();
    QStringList out;
    for (const QJsonValue item : array) {
        if (item.isNull())
            continue;
        if (!item.isString())
            return SummaryFault{namedKey(key) + QStringLiteral(" contient autre chose que du texte")};
        if (out.size() < MeetingProcessor::maxPoints)
            out.append(capped(spokenTo(item.toString())));
    }
    return out;
}

// The actions, each with its "qui" and "quoi" when they are texts: one of them mistyped
// leaves that half of its action empty, as one left out does. `faults` gathers what was wrong.
SummaryRead<QList<MeetingAction>> actionsOf(const QJsonObject &answer, QStringList &faults)
{
    const QString key = QStringLiteral("actions");
    const QJsonValue value = answer.value(key);
    if (leftOut(value))
        return QList<MeetingAction>();
    if (!value.isArray())
        return SummaryFault{namedKey(key) + QStringLiteral(" n'est pas une liste")};
    const QJsonArray array = value.toArray();
    QList<MeetingAction> out;
    for (const QJsonValue item : array) {
        if (item.isNull())
            continue;
        if (!item.isObject())
            return SummaryFault{namedKey(key) + QStringLiteral(" contient autre chose que des actions")};
        const QJsonObject object = item.toObject();
        const auto half = [&object, &faults](const QString &name) {
            const SummaryRead<QString> text = textOf(object, name);
            if (text)
                return text.value();
            faults.append(text.failure().why + QStringLiteral(" dans une action"));
            return QString();
        };
        const QString who = half(QStringLiteral("qui"));
        const QString what = half(QStringLiteral("quoi"));
        // An action of which neither half reads says nothing: no empty row for it.
        if (who.isEmpty() && what.isEmpty())
            continue;
        if (out.size() < MeetingProcessor::maxPoints)
            out.append({who, what, false});
    }
    return out;
}

// The four fields the answer fills, each read on its own: a key left out or of the wrong kind
// leaves its field empty and the others stand.
struct SummaryFields {
    QString title;
    QStringList summary;
    QStringList decisions;
    QList<MeetingAction> actions;
    // How many of the four keys were there with the kind asked for.
    int read = 0;
    // What was wrong with the others (for the log).
    QStringList faults;
};

// Puts a key's value in its field when it reads; otherwise the field stays empty and what was
// wrong is noted. `given`: the key was there (not left out nor null).
template <typename T> void keepField(SummaryFields &fields, bool given, const SummaryRead<T> &value, T &field)
{
    if (!value) {
        fields.faults.append(value.failure().why);
        return;
    }
    field = value.value();
    fields.read += given ? 1 : 0;
}

SummaryFields fieldsOf(const QJsonObject &answer)
{
    const QString title = QStringLiteral("titre");
    const QString summary = QStringLiteral("resume");
    const QString decisions = QStringLiteral("decisions");
    const QString actions = QStringLiteral("actions");
    const auto given = [&answer](const QString &key) { return !leftOut(answer.value(key)); };
    SummaryFields fields;
    keepField(fields, given(title), textOf(answer, title), fields.title);
    keepField(fields, given(summary), pointsOf(answer, summary), fields.summary);
    keepField(fields, given(decisions), pointsOf(answer, decisions), fields.decisions);
    const SummaryRead<QList<MeetingAction>> listed = actionsOf(answer, fields.faults);
    keepField(fields, given(actions), listed, fields.actions);
    return fields;
}

// Reads the answer as the JSON object asked for (no trimming, no search for one inside).
SummaryRead<SummaryFields> readAnswer(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return SummaryFault{QStringLiteral("pas du JSON")};
    if (!document.isObject())
        return SummaryFault{QStringLiteral("pas un objet JSON")};
    SummaryFields fields = fieldsOf(document.object());
    // With none of the four keys there as asked, the model answered something else: an empty
    // report shown as done would hide that the summary failed.
    if (fields.read == 0) {
        return SummaryFault{fields.faults.isEmpty() ? QStringLiteral("aucune des clés attendues")
                                                    : fields.faults.join(QStringLiteral(" ; "))};
    }
    return fields;
}

void fail(Meeting &meeting, const QString &note)
{
    meeting.status = meeting_status::failed;
    meeting.note = note;
}

const QString generic
    = QStringLiteral("Transcription faite, mais le résumé n'a pas pu être rédigé. Réessaie.");
// Said when this computer's own backend answered: asking it again would never help.
const QString hostedOnly = QStringLiteral("Transcription faite, mais le résumé demande le service "
                                          "hébergé : le service local de cet ordinateur n'en rédige pas.");

} // namespace

void MeetingProcessor::complete(Meeting &meeting, const SummaryOutcome &outcome)
{
    if (!outcome) {
        const std::optional<RelayFailure> &relay = outcome.failure().relay;
        // A hosted-only refusal's own message speaks of voice commands, the one request that shows it.
        const QString why = !relay ? QStringLiteral("attente interrompue")
            : relay->kind == RelayFailure::Kind::HostedOnly
            ? QStringLiteral("le service local de cet ordinateur n'en rédige pas")
            : relay->message();
        qCWarning(meetingLog).noquote() << QStringLiteral("Parlio : résumé non rédigé (") + why + u')';
        if (relay && relay->kind == RelayFailure::Kind::DailyLimit)
            fail(meeting,
                QStringLiteral(
                    "Transcription faite, mais la limite du jour est atteinte : le résumé sera rédigé si "
                    "tu réessaies demain."));
        else if (relay && relay->kind == RelayFailure::Kind::HostedOnly)
            fail(meeting, hostedOnly);
        else
            fail(meeting, generic);
        return;
    }
    const SummaryRead<SummaryFields> fields = readAnswer(outcome.value());
    if (!fields) {
        qCWarning(meetingLog).noquote()
            << QStringLiteral("Parlio : résumé illisible (") + fields.failure().why + u')';
        fail(meeting, generic);
        return;
    }
    if (!fields->faults.isEmpty()) {
        qCWarning(meetingLog).noquote() << QStringLiteral("Parlio : résumé lu en partie (")
                + fields->faults.join(QStringLiteral(" ; ")) + u')';
    }
    meeting.title = fields->title;
    meeting.summary = fields->summary;
    meeting.decisions = fields->decisions;
    meeting.actions = fields->actions;
    meeting.status = meeting_status::done;
}
