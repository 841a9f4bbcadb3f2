// Saves meetings in its support folder without end, for a test that kills it at random
// moments. Every tenth meeting it waits for the file and says so on standard output
// ("written <n>": the first n meetings are on disk).
//   meeting_crash_helper <support folder>
#include "meeting/meeting_store.h"
#include "store/store.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    Store::setSupportDir(QString::fromLocal8Bit(argv[1]));

    MeetingStore store;
    if (store.unreadable())
        return 3;
    std::printf("ready %lld\n", static_cast<long long>(store.items().size()));
    std::fflush(stdout);
    for (qsizetype n = store.items().size();; ++n) {
        Meeting meeting;
        meeting.date = 787000000 + static_cast<double>(n);
        meeting.status = QStringLiteral("done");
        meeting.title = QString::number(n);
        // Long enough that a write takes a while and a kill often lands inside one.
        for (int i = 0; i < 400; ++i)
            meeting.lines.append(
                {i * 3.5, QStringLiteral("Participants"), QStringLiteral("ligne %1 de la réunion").arg(i)});
        store.upsert(meeting);
        QCoreApplication::processEvents();
        if (n % 10 == 9) {
            MeetingStore::flush();
            std::printf("written %lld\n", static_cast<long long>(n + 1));
            std::fflush(stdout);
        }
    }
}
