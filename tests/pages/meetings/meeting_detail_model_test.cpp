// A meeting's detail model over stores: what each tab shows, copy on the manual timeline,
// ticks saved at once, the search, and the export into real folders.
#include "meetings_test_support.h"

#include "pages/meeting_detail_model.h"
#include "support/temp_home.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using meetings_test::fixtures;

// Meeting ids are QUuid values; setMeetingId and setSteps take the text form that Meeting::idText
// makes, so the tests pass ids through this helper.
QString idOf(const Meeting &m)
{
    return Meeting::idText(m.id);
}

// Counts the "tick:play" calls recorded by the shared fixtures' sounds, which is how these tests
// see that a tab change played its tick.
int ticks()
{
    return int(fixtures().sounds->calls.count(QStringLiteral("tick:play")));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A path that cannot be opened yields empty bytes, so a file the export never wrote compares
    // as empty instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(MeetingDetailModel, CopyTakesTheShownTabAndReadsCopiedForOneAndAHalfSeconds)
{
    const Meeting m = meetings_test::finished();
    MeetingStore store(QList<Meeting>{m});
    MeetingDetailModel detail;
    // The store is set before the id, so the model can find the meeting at once; because the
    // finished meeting has lines, the shown tab starts on "lines".
    detail.setStore(&store);
    detail.setMeetingId(idOf(m));
    ASSERT_EQ(detail.shownTab(), QStringLiteral("lines"));
    EXPECT_EQ(detail.copyLabel(), QStringLiteral("Copier la transcription"));

    detail.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), m.transcriptMarkdown());
    EXPECT_EQ(detail.copyLabel(), QString::fromUtf8("Copié"));
    // On the manual timeline the copied state lasts exactly 1500 ms: at 1499 ms it still holds,
    // and one more millisecond clears it so the label returns.
    fixtures().timeline->advance(1499);
    EXPECT_TRUE(detail.copied());
    fixtures().timeline->advance(1);
    EXPECT_EQ(detail.copyLabel(), QStringLiteral("Copier la transcription"));

    // A change of tab shows the other tab's label at once, and the copy follows the tab.
    detail.copy();
    // The pick comes while the second copy's "Copié" is still running, yet the label names the
    // report at once; ticks is 1 after two copies and one pick, so only the pick played.
    detail.pickTab(QStringLiteral("report"));
    EXPECT_EQ(detail.copyLabel(), QStringLiteral("Copier le compte rendu"));
    EXPECT_EQ(ticks(), 1);
    detail.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), m.markdown());
    // Picking the tab already shown plays nothing.
    detail.pickTab(QStringLiteral("report"));
    EXPECT_EQ(ticks(), 1);
}

TEST(MeetingDetailModel, WithoutLinesTheReportShowsWhateverIsPicked)
{
    Meeting m = meetings_test::finished();
    // With no lines, "report" is the shown tab whatever is picked; picking "lines" still ticks
    // once but changes nothing shown.
    m.lines.clear();
    MeetingStore store(QList<Meeting>{m});
    MeetingDetailModel detail;
    detail.setStore(&store);
    detail.setMeetingId(idOf(m));
    EXPECT_EQ(detail.shownTab(), QStringLiteral("report"));

    detail.pickTab(QStringLiteral("lines"));
    EXPECT_EQ(ticks(), 1);
    EXPECT_EQ(detail.shownTab(), QStringLiteral("report"));
    EXPECT_TRUE(detail.hasContent());
    EXPECT_EQ(detail.shownText(), m.markdown());
    EXPECT_EQ(detail.lineCount(), QStringLiteral("0 lignes"));

    // No lines and no report: nothing to copy or export.
    m.summary.clear();
    m.decisions.clear();
    m.actions.clear();
    // The model reads through the store, so upserting the emptied meeting is enough for
    // reportEmpty and hasContent to change without setting the id again.
    store.upsert(m);
    EXPECT_TRUE(detail.reportEmpty());
    EXPECT_FALSE(detail.hasContent());
}

TEST(MeetingDetailModel, ProcessingShowsTheControllersStepAndHidesTheNote)
{
    Meeting m = meetings_test::finished();
    m.status = meeting_status::processing;
    m.note = QStringLiteral("Le son des participants manque.");
    MeetingStore store(QList<Meeting>{m});
    MeetingDetailModel detail;
    detail.setStore(&store);
    detail.setMeetingId(idOf(m));
    EXPECT_TRUE(detail.processing());
    // While processing, the note stays hidden and steps keyed to another meeting id are ignored;
    // only the step keyed to this meeting's id goes in parentheses.
    EXPECT_FALSE(detail.showsNote());
    EXPECT_EQ(detail.progressText(), QString::fromUtf8("Nimbo rédige le compte rendu…"));
    detail.setSteps({{QStringLiteral("AUTRE"), QStringLiteral("partie 1 sur 2")}});
    EXPECT_EQ(detail.progressText(), QString::fromUtf8("Nimbo rédige le compte rendu…"));
    detail.setSteps({{idOf(m), QStringLiteral("partie 2 sur 4")}});
    EXPECT_EQ(detail.progressText(), QString::fromUtf8("Nimbo rédige le compte rendu (partie 2 sur 4)…"));

    m.status = meeting_status::failed;
    // Moving the meeting to failed through the store brings the note back.
    store.upsert(m);
    EXPECT_TRUE(detail.showsNote());
    EXPECT_TRUE(detail.failed());
}

// A tick is saved to meetings.json at once; a second one puts it back.
TEST(MeetingDetailModel, ATickIsSavedAtOnceAndASecondOneRestores)
{
    const Meeting m = meetings_test::finished();
    MeetingStore store;
    // The meeting is upserted and flushed before the model exists, so the file starts with the
    // untouched meeting and later reads only see what the toggles wrote.
    store.upsert(m);
    MeetingStore::flush();
    MeetingDetailModel detail;
    detail.setStore(&store);
    detail.setMeetingId(idOf(m));
    ASSERT_EQ(detail.userActions().size(), 1);
    ASSERT_EQ(detail.otherActions().size(), 1);

    // "index" is the action's position in Meeting::actions, not its row in the user list;
    // toggleAction and actions.at both take that position.
    const int users = detail.userActions().first().toMap().value(QStringLiteral("index")).toInt();
    detail.toggleAction(users);
    MeetingStore::flush();
    EXPECT_TRUE(detail.userActions().first().toMap().value(QStringLiteral("done")).toBool());
    EXPECT_TRUE(store.items().first().actions.at(users).done);
    EXPECT_TRUE(readAll(store.file()).contains("\"done\":true"));

    detail.toggleAction(users);
    MeetingStore::flush();
    // After the second toggle the stored meeting equals the original again and the file holds no
    // "done":true, so the finished meeting's actions start undone.
    EXPECT_EQ(store.items().first(), m);
    EXPECT_FALSE(readAll(store.file()).contains("\"done\":true"));
    // An index that names no action changes nothing.
    detail.toggleAction(7);
    EXPECT_EQ(store.items().first(), m);
}

TEST(MeetingDetailModel, SearchIgnoresCaseAndSpeakersAndKeepsTheTotal)
{
    const Meeting m = meetings_test::finished();
    MeetingStore store(QList<Meeting>{m});
    MeetingDetailModel detail;
    detail.setStore(&store);
    detail.setMeetingId(idOf(m));
    // The empty query keeps all three lines; case is ignored ("BUDGET" finds two); speaker names
    // are not searched ("toi", "Participants" find none); spaces count, so " merci" finds one line
    // and "merci " none. The count always stays at the total.
    const struct {
        const char *query;
        int rows;
    } cases[] = {{"", 3}, {"BUDGET", 2}, {"toi", 0}, {"Participants", 0}, {" merci", 1}, {"merci ", 0}};
    for (const auto &c : cases) {
        detail.setQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(detail.lines()->rowCount(), c.rows) << c.query;
        EXPECT_EQ(detail.lineCount(), QStringLiteral("3 lignes")) << c.query;
    }
    detail.setQuery(QStringLiteral("merci"));
    // The single "merci" line sits at 3725 s, shown as 62:05, and it is the user's own line.
    const QModelIndex row = detail.lines()->index(0);
    EXPECT_EQ(row.data(MeetingLinesModel::TimeRole).toString(), QStringLiteral("62:05"));
    EXPECT_TRUE(row.data(MeetingLinesModel::MineRole).toBool());
}

TEST(MeetingDetailModel, ExportWritesTheShownTabAndRevealsIt)
{
    const Meeting m = meetings_test::finished(QStringLiteral("Budget Q3: revue"));
    MeetingStore store(QList<Meeting>{m});
    MeetingDetailModel detail;
    detail.setStore(&store);
    detail.setMeetingId(idOf(m));
    detail.pickTab(QStringLiteral("report"));
    const QString path = QDir(test_support::tempHome()).filePath(QStringLiteral("export.md"));
    // The old file is longer than the report, so an equal read afterwards proves the export
    // replaced it whole rather than writing over its start.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("ancien contenu bien plus long que le nouveau, qui le remplace en entier");
    old.close();
    // answer is the path the save dialog returns; asked records each request as "suggested
    // name|filter".
    fixtures().answer = path;

    detail.askExport();

    ASSERT_EQ(fixtures().asked.size(), 1);
    EXPECT_TRUE(fixtures().asked.first().endsWith(QStringLiteral(" - compte rendu.md|Markdown (*.md)")));
    EXPECT_EQ(readAll(path), m.markdown().toUtf8());
    EXPECT_EQ(fixtures().revealed, QStringList{path});
    EXPECT_TRUE(detail.exportProblem().isEmpty());

    // Cancelled: nothing written, nothing revealed.
    fixtures().answer.reset();
    detail.pickTab(QStringLiteral("lines"));
    detail.askExport();
    EXPECT_EQ(readAll(path), m.markdown().toUtf8());
    EXPECT_EQ(fixtures().revealed.size(), 1);
}

// A destination that cannot be written shows that the export failed and reveals nothing.
TEST(MeetingDetailModel, AFailedExportIsShownAndRevealsNothing)
{
    const Meeting m = meetings_test::finished();
    MeetingStore store(QList<Meeting>{m});
    MeetingDetailModel detail;
    detail.setStore(&store);
    detail.setMeetingId(idOf(m));
    const QDir home(test_support::tempHome());
    // There are three ways to fail: a folder named like the target, a path under a folder that
    // does not exist, and a folder without write permission.
    ASSERT_TRUE(home.mkpath(QStringLiteral("dossier.md")));
    ASSERT_TRUE(home.mkpath(QStringLiteral("lecture")));
    const QString readOnly = home.filePath(QStringLiteral("lecture"));
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QStringList destinations{
        home.filePath(QStringLiteral("dossier.md")), home.filePath(QStringLiteral("absent/export.md"))};
    // The superuser writes into read-only folders: that case only holds for others.
    if (::access(QFile::encodeName(readOnly).constData(), W_OK) != 0)
        destinations << readOnly + QStringLiteral("/export.md");
    for (const QString &path : destinations) {
        EXPECT_FALSE(detail.exportTo(path)) << path.toStdString();
        EXPECT_EQ(detail.exportProblem(),
            QString::fromUtf8("L'export a échoué : le fichier n'a pas pu être écrit."));
        EXPECT_TRUE(fixtures().revealed.isEmpty());
        EXPECT_FALSE(QFileInfo(path).isFile());
    }
    // Failing EXPECT checks do not leave the loop, so write permission is given back on every run.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
