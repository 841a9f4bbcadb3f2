/*
 * Builds the synthetic inputs the meeting benchmarks share: transcript lines drawn from six fixed
 * sentences, a finished meeting holding them, a speech-like 16 kHz mono recording and a
 * relay-style timed transcript. twoHourMeeting reuses twoHourLines and the same sentences for its
 * summary, decisions and action. ImmediateTimeline turns every delayed call into a zero-delay
 * single shot, so the work still runs only when the caller's event loop turns.
 */
#include "meeting_bench_data.h"

#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace meeting_bench {

namespace {

const QStringList sentences = {
    QStringLiteral("On fait le point sur le planning de la semaine et sur les rendez-vous clients de jeudi."),
    QStringLiteral("Je propose qu'on décale la présentation à vendredi, le temps de finir les maquettes."),
    QStringLiteral(
        "Les premiers retours sont bons, il reste à simplifier l'inscription sur la page d'accueil."),
    QStringLiteral("Ok."),
    QStringLiteral("Je m'en occupe demain matin et je te fais un retour dans la journée."),
    QStringLiteral("Est-ce que quelqu'un a des nouvelles du fournisseur pour les écrans ?"),
};

} // namespace

// Lines are spread evenly over 7200 s: the default 2400 gives a 3 s step, so line i sits at 3i
// seconds; a count of 0 returns an empty list.
QList<MeetingLine> twoHourLines(int count)
{
    QList<MeetingLine> lines;
    lines.reserve(count);
    const double step = 7200.0 / count;
    for (int i = 0; i < count; ++i) {
        const bool you = i % 3 == 1;
        // Every fifth "Toi" line repeats what was just heard.
        const QString &text = you && i % 5 == 1 ? sentences[(i - 1) % 6] : sentences[(i * 7) % 6];
        lines.append({i * step, you ? QStringLiteral("Toi") : QStringLiteral("Participants"), text});
    }
    return lines;
}

Meeting twoHourMeeting(int number)
{
    Meeting meeting;
    // Each meeting number lands one day (86400 s) after the previous one.
    meeting.date = 787000000 + number * 86400.0;
    meeting.seconds = 7200;
    meeting.appName = QStringLiteral("Zoom");
    meeting.appPath = QStringLiteral("/usr/share/applications/zoom.desktop");
    meeting.status = QStringLiteral("done");
    meeting.title = QStringLiteral("Réunion %1").arg(number);
    meeting.summary = {sentences[0], sentences[1], sentences[2]};
    meeting.decisions = {sentences[1]};
    meeting.actions = {{QStringLiteral("Toi"), sentences[4], false}};
    // The default count, so 2400 lines.
    meeting.lines = twoHourLines();
    return meeting;
}

bool writeSpeechLikeRecording(const QString &path, double seconds, platform::M4aWriter::Layout layout)
{
    // Rate, channels and bit rate are fixed; only the layout varies. A writer that cannot be
    // created means false.
    auto writer = platform::M4aWriter::create(path, 16000, 1, platform::M4aWriter::meetingBitRate, layout);
    if (!writer)
        return false;
    // One second of samples, refilled each pass; a fractional length is truncated, so 3.7 s writes
    // 3 s.
    std::vector<float> block(16000);
    for (qint64 second = 0; second < qint64(seconds); ++second) {
        for (size_t i = 0; i < block.size(); ++i) {
            const double t = double(second) + double(i) / 16000;
            // The positive half of a 3 Hz sine makes three syllables a second; every seventh
            // second (second % 7 == 6) is silent, giving the pauses.
            const double syllables = std::max(0.0, std::sin(2 * M_PI * 3 * t)) * (second % 7 == 6 ? 0 : 1);
            block[i] = float(
                syllables * (0.3 * std::sin(2 * M_PI * 160 * t) + 0.1 * std::sin(2 * M_PI * 900 * t)));
        }
        // The first failed write ends the recording without finish().
        if (!writer->write(block.data(), qsizetype(block.size())))
            return false;
    }
    return writer->finish();
}

QJsonArray segmentsEverySixSeconds(const QString &side, double seconds)
{
    QJsonArray segments;
    // The count truncates: 3600 s gives 600 segments starting at 0, 6, ..., 3594, each 5 s long.
    for (int i = 0; i < int(seconds / 6); ++i) {
        segments.append(QJsonObject{{QStringLiteral("debut"), i * 6.0}, {QStringLiteral("fin"), i * 6.0 + 5},
            {QStringLiteral("texte"),
                QString(side + QStringLiteral(" : on reprend le point ") + QString::number(i)
                    + QStringLiteral(" du budget avec l'équipe et on fixe la date de livraison"))}});
    }
    return segments;
}

void ImmediateTimeline::after(std::chrono::milliseconds, QObject *context, std::function<void()> work)
{
    // The delay is ignored; Qt drops the single shot if context is destroyed before the loop runs
    // it.
    QTimer::singleShot(0, context, std::move(work));
}

} // namespace meeting_bench
