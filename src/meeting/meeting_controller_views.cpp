// What the meeting panel and the hub's pages read of the controller, and what they call.
#include "meeting/meeting_controller.h"

namespace {

// Shared by liveLinesForViews and the QVariant previewLive, so a map written by one reads back in
// the other.
const QString keyT = QStringLiteral("t");
const QString keyWho = QStringLiteral("who");
const QString keyText = QStringLiteral("text");

} // namespace

QString MeetingPhase::name() const
{
    // Kind::idle, and any value the switch does not list, falls through to "idle".
    switch (kind) {
    case Kind::prompt:
        return QStringLiteral("prompt");
    case Kind::recording:
        return QStringLiteral("recording");
    case Kind::processing:
        return QStringLiteral("processing");
    case Kind::done:
        return QStringLiteral("done");
    case Kind::failed:
        return QStringLiteral("failed");
    case Kind::idle:
        break;
    }
    return QStringLiteral("idle");
}

QString MeetingController::doneMeetingId() const
{
    return phase_.kind == MeetingPhase::Kind::done ? Meeting::idText(phase_.meeting) : QString();
}

QVariantList MeetingController::liveLinesForViews() const
{
    QVariantList lines;
    lines.reserve(liveLines_.size());
    // Each line becomes a map {t, who, text}, in the same order as liveLines_.
    for (const MeetingLine &line : liveLines_)
        lines.append(QVariantMap{{keyT, line.t}, {keyWho, line.who}, {keyText, line.text}});
    return lines;
}

QVariantMap MeetingController::stepsForViews() const
{
    QVariantMap steps;
    // QHash order is unspecified, but QVariantMap keeps its keys sorted, so the views get the ids
    // in text order.
    for (auto entry = steps_.cbegin(); entry != steps_.cend(); ++entry)
        steps.insert(Meeting::idText(entry.key()), entry.value());
    return steps;
}

void MeetingController::openMeeting(const QString &meetingId)
{
    // Text that is not a 36-character hyphenated id does nothing, and so does an unset callback.
    const std::optional<QUuid> id = Meeting::parseId(meetingId);
    if (id && openMeeting_)
        openMeeting_(*id);
}

void MeetingController::hideShown(const QString &phaseShown)
{
    // A card hidden after the phase moved on is ignored: a panel hiding "done" while a new offer
    // shows leaves the offer as it is.
    if (phase_.name() != phaseShown)
        return;
    // An offer being accepted waits for its microphone; hiding its card changes nothing.
    if (opening_ && phase_.kind == MeetingPhase::Kind::prompt)
        return;
    // Only a running recording or its work may not be hidden away.
    if (phase_.kind == MeetingPhase::Kind::recording || phase_.kind == MeetingPhase::Kind::processing)
        return;
    // An unanswered offer ends without a refusal: the next poll may offer it again.
    if (phase_.kind == MeetingPhase::Kind::prompt)
        endOffer();
    setPhase(MeetingPhase::idle());
}

void MeetingController::previewElapsed(double seconds)
{
    // The same value emits nothing, so the views do not redraw.
    if (elapsed_ == seconds)
        return;
    elapsed_ = seconds;
    Q_EMIT changed();
}

void MeetingController::previewLive(QList<MeetingLine> lines, std::optional<QString> issue, bool on)
{
    liveLines_ = std::move(lines);
    liveIssue_ = std::move(issue);
    liveOn_ = on;
    Q_EMIT changed();
}

void MeetingController::previewStep(std::optional<QString> step)
{
    processingStep_ = std::move(step);
    Q_EMIT changed();
}

void MeetingController::previewLive(const QVariantList &lines, const QString &issue, bool on)
{
    QList<MeetingLine> read;
    read.reserve(lines.size());
    for (const QVariant &value : lines) {
        const QVariantMap map = value.toMap();
        read.append(
            {map.value(keyT).toDouble(), map.value(keyWho).toString(), map.value(keyText).toString()});
    }
    // An empty issue becomes no issue, the reverse of liveIssueForViews. A missing key reads as 0
    // or as empty text.
    previewLive(std::move(read), issue.isEmpty() ? std::nullopt : std::optional<QString>(issue), on);
}
