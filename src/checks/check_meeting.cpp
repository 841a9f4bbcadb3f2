// --meetingtest <micro> <autres>: two recordings through the end-of-meeting work, printed.
#include "checks/check_app.h"
#include "checks/command_line.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"
#include "checks/meeting_check.h"
#include "checks/user_account.h"

#include "meeting/meeting_processor.h"
#include "meeting/meeting_store.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace checks {

namespace {

// The meeting's copies of the two recordings, gone when this goes out of scope.
class RecordingCopies {
public:
    // The store gives both paths from the meeting's id, so the copies sit exactly where the
    // processing for that id looks for its recordings.
    RecordingCopies(const Meeting &meeting, const QString &micFile, const QString &othersFile)
        : mic_(MeetingStore::micRecording(meeting.id))
        , sound_(MeetingStore::soundRecording(meeting.id))
    {
        // Clearing first matters because QFile::copy refuses to overwrite an existing file, so a
        // leftover from an interrupted run would otherwise stay and be processed in place of the
        // given recording.
        remove();
        // A missing source only leaves its track absent: the work says what that gives.
        QFile::copy(micFile, mic_);
        QFile::copy(othersFile, sound_);
    }
    // Both copies are deleted however the coroutine ends, once processing and printing are over.
    ~RecordingCopies() { remove(); }
    // Copying is forbidden so that exactly one object owns and removes the two files.
    RecordingCopies(const RecordingCopies &) = delete;
    RecordingCopies &operator=(const RecordingCopies &) = delete;

private:
    void remove() const
    {
        QFile::remove(mic_);
        QFile::remove(sound_);
    }

    QString mic_;
    QString sound_;
};

// Prints the status line first, then the title, then one line per summary point, decision, action
// and transcript line, in that order. Each transcript time is zero-padded to five characters with
// one decimal, so 7.5 prints as "007.5" and 63 as "063.0".
void printMeeting(const Meeting &meeting, double seconds)
{
    // A note of several lines (a reason, then a remark) stays on the status line.
    const QString note = meeting.note.value_or(QString()).replace(u'\n', u' ');
    printLine(QStringLiteral("STATUT ") + meeting.status + QStringLiteral(" en ")
        + QString::asprintf("%.1f", seconds) + QStringLiteral(" s · ") + note);
    printLine(QStringLiteral("TITRE ") + meeting.title);
    for (const QString &point : meeting.summary)
        printLine(QStringLiteral("RÉSUMÉ · ") + point);
    for (const QString &decision : meeting.decisions)
        printLine(QStringLiteral("DÉCISION · ") + decision);
    for (const MeetingAction &action : meeting.actions)
        printLine(QStringLiteral("ACTION · ") + action.who + QStringLiteral(" : ") + action.what);
    for (const MeetingLine &line : meeting.lines)
        printLine(QString::asprintf("%05.1f", line.t) + u' ' + line.who + QStringLiteral(" : ") + line.text);
}

} // namespace

// The account and the local transcriber are made ready before the meeting exists, so processing
// starts only once both are there. The meeting is built as if it had just stopped recording for 60
// s.
QCoro::Task<int> meetingCheck(QString micFile, QString othersFile)
{
    co_await startUserAccount();
    co_await prepareLocalWhisper();
    Meeting meeting;
    meeting.setStarted(QDateTime::currentDateTimeUtc());
    meeting.appName = QStringLiteral("Discord");
    meeting.status = meeting_status::recording;
    // The copies are made after the meeting has its id and live until the coroutine returns, so
    // the recordings stay in place during the whole processing.
    const RecordingCopies copies(meeting, micFile, othersFile);
    meeting.seconds = 60;
    // Started right before processing, so the printed seconds cover only that work.
    QElapsedTimer elapsed;
    elapsed.start();
    const Meeting done = co_await MeetingProcessor::process(meeting, 0, true, std::nullopt, {});
    printMeeting(done, double(elapsed.elapsed()) / 1000);
    co_return 0;
}

// The two paths are the arguments right after the flag, made absolute against the current folder.
// waitFor blocks until the task finishes, while `app` keeps the application alive.
int runMeetingCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    const QStringList &arguments = args().arguments();
    return QCoro::waitFor(meetingCheck(QDir::current().absoluteFilePath(arguments.at(start.at + 1)),
        QDir::current().absoluteFilePath(arguments.at(start.at + 2))));
}

} // namespace checks
