// A refused data folder is named on the history page and on the meeting panel as the user knows
// it: by its path, never by the name the held folder is reached through inside the process, and
// a link of the user's own there with the folder it leads to, as the log and the settings
// notice name it.
#include "meeting/meeting_store.h"
#include "platform/folders.h"
#include "store/store.h"

#include "fakes/fake_clock.h"
#include "support/printers.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

Dictation saidNow(const QDateTime &now)
{
    Dictation d;
    d.date = now;
    d.raw = d.text = QStringLiteral("Bonjour");
    d.seconds = 1;
    return d;
}

// Deleted while Parlio runs and replaced by a file: the place is refused at the next write.
TEST(RefusedFolderNamedAsTheUserKnowsIt, AFileInTheDeletedFoldersPlace)
{
    const QString place = platform::folders::supportPath();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const fakes::ManualClock clock(now);
    Store store(clock);
    ASSERT_TRUE(store.keptAudioOff().isEmpty());
    Store::flush();
    ASSERT_TRUE(QDir(place).removeRecursively());
    QFile file(place);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    store.add(saidNow(now));
    const QString named = QStringLiteral("« ") + place + QStringLiteral(" » n'est pas un dossier");
    // Nothing is lost yet: the history waits in memory for a folder at that name.
    EXPECT_EQ(store.keptAudioOff(),
        QStringLiteral("Historique, statistiques et enregistrements gardés en mémoire : ") + named + u'.');
    EXPECT_EQ(MeetingStore::recordingsRefusal(), named);

    // The user removes the file: the next write makes the folder again, and what waited lands.
    ASSERT_TRUE(QFile::remove(place));
    store.add(saidNow(now.addSecs(1)));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            Store::flush();
            return store.keptAudioOff().isEmpty()
                && QFileInfo::exists(place + QStringLiteral("/history.json"));
        },
        5000))
        << store.keptAudioOff().toStdString();
}

// The user's own link at the data folder's name leads to a folder others may write in: refused
// at the start, named with the link and where it leads.
TEST(RefusedFolderNamedAsTheUserKnowsIt, TheUsersOwnLinkToAnOpenFolder)
{
    const QString place = platform::folders::supportPath();
    const QString open = test_support::tempHome() + QStringLiteral("/partage/Parlio");
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(place).path()));
    ASSERT_TRUE(QFile::link(open, place));

    const Store store;
    const QString named = QStringLiteral("« ") + place + QStringLiteral(" → ") + open + QStringLiteral(" »");
    EXPECT_EQ(store.keptAudioOff(),
        QStringLiteral("Historique, statistiques et enregistrements non conservés : le dossier de Parlio ")
            + named + QStringLiteral(" est ouvert en écriture aux autres utilisateurs."));
    EXPECT_EQ(MeetingStore::recordingsRefusal(),
        QStringLiteral("Le dossier de Parlio ") + named
            + QStringLiteral(" est ouvert en écriture aux autres utilisateurs"));
}

} // namespace
