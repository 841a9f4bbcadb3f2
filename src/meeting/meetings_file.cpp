/*
 * Loads the meetings file when the store starts: records left mid-run come back failed, and a file
 * the decoder reports damaged is moved aside so the store can write afresh. open reads the whole
 * file, decodes it with meeting_json, marks every meeting kept, then tries the rename. needsWrite
 * and setAside report a move that worked; unreadable reports one that failed. A file that cannot
 * be opened gives an empty Opened with every flag false.
 */
#include "meeting/meetings_file.h"

#include "meeting/meeting_json.h"
#include "meeting/meeting_log.h"
#include "platform/clock.h"
#include "platform/folders.h"

#include <QFile>

namespace meetings_file {

namespace {

void markInterrupted(Meeting &meeting)
{
    if (meeting.status == meeting_status::recording || meeting.status == meeting_status::processing) {
        meeting.status = meeting_status::failed;
        meeting.note = QStringLiteral("Interrompue avant la fin.");
    }
}

} // namespace

Opened open(const QString &path, const QString &supportDir, const platform::Clock &clock)
{
    Opened opened;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return opened;
    meeting_json::Decoded decoded = meeting_json::decodeFile(file.readAll());
    file.close();
    opened.meetings = std::move(decoded.meetings);
    for (Meeting &meeting : opened.meetings)
        markInterrupted(meeting);
    if (!decoded.damaged)
        return opened;

    // The name carries the clock's seconds. A second damaged file in the same second finds the
    // name taken, so QFile::rename fails and the file is left unreadable.
    const QString aside = supportDir + QStringLiteral("/meetings-illisible-")
        + QString::number(clock.now().toSecsSinceEpoch()) + QStringLiteral(".json");
    if (QFile::rename(path, aside)) {
        opened.needsWrite = true;
        opened.setAside = aside;
        qCWarning(meetingLog).noquote()
            << QStringLiteral("Parlio : réunions illisibles, mises de côté : %1 (%2 réunions récupérées)")
                   .arg(platform::folders::knownPath(aside))
                   .arg(opened.meetings.size());
    } else {
        opened.unreadable = true;
        qCWarning(meetingLog).noquote()
            << QStringLiteral("Parlio : réunions illisibles, laissées telles quelles : ")
                + platform::folders::knownPath(path);
    }
    return opened;
}

} // namespace meetings_file
