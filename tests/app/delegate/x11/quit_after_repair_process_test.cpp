// The real program quits a moment after the user mended its data folder: a signed-in user with
// a finished meeting and two dictations; while Parlio runs the folder is deleted and a file put
// at its name; a dictation is deleted from the history (a write the folder cannot take: every
// file Parlio holds for the folder now waits in memory); the file is removed and the folder
// made again (`mkdir -m 700`); Parlio is ended at once. The quit writes every file there, and
// the next start finds the user signed in, with the meeting and the history.
#include "meeting/meeting.h"
#include "meeting/meeting_store.h"
#include "platform/accessibility.h"
#include "platform/folders.h"
#include "platform/reset_registry.h"
#include "store/dictation.h"
#include "store/store.h"

#include "screen_reader.h"
#include "signed_in_program.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace {

QString parlioBinary()
{
    return QString::fromLocal8Bit(qgetenv("PARLIO_BINARY"));
}

QString dataFolder()
{
    return platform::folders::supportPath();
}

bool showsHub(qint64 pid)
{
    const QStringList texts = screen_reader::shownTexts(pid);
    return texts.contains(QStringLiteral("Accueil")) && texts.contains(QStringLiteral("Historique"));
}

// What a user has once signed in, with two dictations and a finished meeting.
void seedUserWithHistoryAndMeeting()
{
    signed_in_program::seedSignedInUser();
    {
        Store store;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const QString &text : {QStringLiteral("Première dictée"), QStringLiteral("Seconde dictée")}) {
            Dictation d;
            d.date = now.addSecs(-60);
            d.raw = d.text = text;
            d.seconds = 1;
            store.add(d);
        }
        MeetingStore meetings;
        Meeting meeting;
        meeting.date = 787654321.5;
        meeting.seconds = 600;
        meeting.status = meeting_status::done;
        meeting.title = QStringLiteral("Point d'équipe");
        meetings.upsert(meeting);
        Store::flush();
    }
    // The program judges and holds the folders itself: this process lets go of its own.
    platform::resets::undoAll();
}

QJsonDocument readJson(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
}

class QuitAfterRepair : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (parlio.state() != QProcess::NotRunning) {
            parlio.kill();
            parlio.waitForFinished(10000);
        }
    }

    // What the program said in its log so far.
    QString logged()
    {
        log += QString::fromUtf8(parlio.readAllStandardError());
        return log;
    }

    QProcess parlio;
    QString log;
};

TEST_F(QuitAfterRepair, EveryFileIsWrittenIntoTheFolderMadeAgainAndTheNextStartIsSignedIn)
{
    seedUserWithHistoryAndMeeting();
    parlio.setProcessEnvironment(signed_in_program::environment());
    parlio.start(parlioBinary(), {});
    ASSERT_TRUE(parlio.waitForStarted(5000));
    const qint64 pid = parlio.processId();
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsHub(pid); }, 60000))
        << screen_reader::shownTexts(pid).join(u'|').toStdString();
    std::optional<platform::AccessibleRef> history;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (history = signed_in_program::shownButton(pid, QStringLiteral("Historique"))).has_value();
        },
        20000));
    ASSERT_TRUE(signed_in_program::clickOn(*history));
    std::optional<platform::AccessibleRef> remove;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (remove = signed_in_program::shownButton(pid, QStringLiteral("Supprimer"))).has_value();
        },
        20000))
        << screen_reader::shownTexts(pid).join(u'|').toStdString();

    // `rm -rf`, and a file at the folder's name.
    const QString folder = dataFolder();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    {
        QFile file(folder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(signed_in_program::clickOn(*remove));
    // The write fails, and every file of the folder waits in memory, the session's too.
    const auto waits = [&](const char *name) {
        return logged().contains(
            QStringLiteral("nouvel essai dans 30 s : ") + folder + u'/' + QLatin1String(name));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return waits("history.json") && waits("session.json"); }, 20000))
        << logged().toStdString();

    // The user mends it and Parlio is ended within the second.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkdir(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    parlio.terminate();
    ASSERT_TRUE(parlio.waitForFinished(30000));
    EXPECT_EQ(parlio.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(parlio.exitCode(), 0);
    EXPECT_FALSE(logged().contains(QStringLiteral("perdu"))) << logged().toStdString();

    // What the next start reads.
    const QJsonArray records = readJson(folder + QStringLiteral("/history.json")).array();
    EXPECT_EQ(records.size(), 1) << "the history does not hold what the user left";
    EXPECT_TRUE(
        readJson(folder + QStringLiteral("/session.json")).object().value(QStringLiteral("email")).toString()
        == QStringLiteral("camille@exemple.fr"))
        << "the sign-in screen would show";
    const QJsonArray meetings = readJson(folder + QStringLiteral("/meetings.json")).array();
    ASSERT_EQ(meetings.size(), 1) << "the meeting report is gone";
    EXPECT_EQ(meetings.first().toObject().value(QStringLiteral("title")).toString(),
        QStringLiteral("Point d'équipe"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/stats.json")));

    // And it starts on the hub, signed in.
    parlio.start(parlioBinary(), {});
    ASSERT_TRUE(parlio.waitForStarted(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsHub(parlio.processId()); }, 60000))
        << screen_reader::shownTexts(parlio.processId()).join(u'|').toStdString();
}

} // namespace
