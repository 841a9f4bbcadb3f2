// Adds dictations to the store in its folder without end, each with a kept recording, for a
// test that kills it at random moments. Every tenth dictation it waits for the files and
// says so on standard output ("written <n>": the first n dictations are on disk).
//   store_crash_helper <support folder>
#include "store/store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    Store::setSupportDir(folder);
    const QString take = folder + QStringLiteral("/../prise.m4a");

    Store store;
    if (store.unreadable())
        return 3;
    std::printf("ready %lld\n", static_cast<long long>(store.items().size()));
    std::fflush(stdout);
    for (qsizetype n = store.items().size();; ++n) {
        Dictation d;
        // Dictations come seconds apart, never within the same millisecond: the start-up
        // takes one dated within a millisecond of the newest counted as counted already.
        d.date = QDateTime(QDate(2026, 1, 5), QTime(9, 0), QTimeZone::utc()).addMSecs(n * 10);
        d.text = QString::number(n);
        d.raw = d.text;
        d.seconds = 1.5;
        d.appName = QStringLiteral("Kate");
        QFile recording(take);
        if (!recording.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 4;
        recording.write("prise " + d.text.toUtf8());
        recording.close();
        d.audio = Store::keepAudio(take, d.id);
        store.add(d);
        QCoreApplication::processEvents();
        if (n % 10 == 9) {
            Store::flush();
            std::printf("written %lld\n", static_cast<long long>(n + 1));
            std::fflush(stdout);
        }
    }
}
