/*
 * Exercises Paster::paste and the PasteRestore that puts the user's clipboard back after the
 * target has read the dictated text. The fixture's manual timeline counts milliseconds,
 * readClipboard plays the target's read, and restoredText shows the clipboard only once the paste
 * item is gone. The cases pin when the restore happens relative to reads and foreign writes, that
 * every format and the copy's first-seen time come back, and that a paste item whose owner was
 * replaced answers reads without reaching it. The last tests cover the key chord chosen per
 * application, the keys sendKey accepts and Paster's window questions.
 */
#include "paste_fixture.h"

#include "app/paste/clipboard_watch.h"
#include "app/paste/paste_restore.h"
#include "app/paste/paster.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {

using PasterTest = PasteFixture;

// Timeline step in milliseconds; every time in the table must be a multiple of it to be hit.
constexpr qint64 step = 10;

struct RestoreCase {
    const char *name;
    // Times, in milliseconds after the paste, at which the target reads.
    std::vector<qint64> readsAt;
    qint64 foreignWriteAt; // -1: nobody else writes
    qint64 restoredAt; // -1: the user's contents never come back
};

class RestoreTiming : public PasteFixture, public ::testing::WithParamInterface<RestoreCase> { };

// Walks time in 10 ms steps from the paste, reading and writing at the case's times, and
// notes when the user's copy is back on the clipboard.
TEST_P(RestoreTiming, TheUsersCopyComesBackAfterTheTargetHasRead)
{
    const RestoreCase &c = GetParam();
    copy(QStringLiteral("copie de l'utilisateur"));
    Paster::paste(QStringLiteral("texte dicté"));
    qint64 restoredAt = -1;
    // The 4000 ms limit lies past the latest restore in the table, so a restore that never comes
    // ends the loop as -1.
    for (qint64 t = 0; t <= 4000; t += step) {
        if (std::find(c.readsAt.begin(), c.readsAt.end(), t) != c.readsAt.end()) {
            // Each read, however late, must still get the dictated text.
            EXPECT_EQ(readClipboard(), QStringLiteral("texte dicté"));
        }
        if (t == c.foreignWriteAt)
            copy(QStringLiteral("nouvelle copie"));
        // Checked before the timeline moves, so a restore made by the advance to t is recorded at
        // t.
        if (restoredText() == QStringLiteral("copie de l'utilisateur")) {
            restoredAt = t;
            break;
        }
        timeline->advance(step);
    }
    EXPECT_EQ(restoredAt, c.restoredAt);
    if (c.foreignWriteAt >= 0) {
        // The foreign copy must survive: the restore does not overwrite a newer write.
        EXPECT_EQ(restoredText(), QStringLiteral("nouvelle copie"));
    }
}

// Traced: restore at 500 ms after the last read, but no earlier than 1000 ms and no later than
// 3000 ms after the paste; read at 100 gives max(600, 1000) = 1000, reads at 500 and 800 give
// 1300, read at 2900 gives min(3400, 3000) = 3000.
INSTANTIATE_TEST_SUITE_P(Cases, RestoreTiming,
    ::testing::Values(RestoreCase{"ReadAt100", {100}, -1, 1000}, RestoreCase{"ReadAt2000", {2000}, -1, 2500},
        RestoreCase{"ReadsAt500And800", {500, 800}, -1, 1300}, RestoreCase{"ReadAt2900", {2900}, -1, 3000},
        RestoreCase{"ForeignWriteBeforeTheRestore", {100}, 500, -1}),
    [](const ::testing::TestParamInfo<RestoreCase> &info) { return std::string(info.param.name); });

// The paste item outlives the paste's owner on the clipboard (a replaced service, the end of
// the run, when a clipboard manager takes the contents over): a read then reaches nobody,
// where it used to call into the destroyed owner.
TEST_F(PasterTest, AReadOfThePasteItemAfterItsOwnerIsGoneReachesNobody)
{
    copy(QStringLiteral("copie de l'utilisateur"));
    Paster::paste(QStringLiteral("texte dicté"));
    // Installing a new PasteRestore destroys the one that owned the paste.
    PasteRestore::install(std::make_unique<PasteRestore>(*timeline));
    const qsizetype waiting = timeline->waiting();
    EXPECT_EQ(readClipboard(), QStringLiteral("texte dicté"));
    // waiting counts pending timeline work; an unchanged count shows the read scheduled nothing.
    EXPECT_EQ(timeline->waiting(), waiting) << "the read was handled by the destroyed owner";
}

TEST_F(PasterTest, ATextThatNobodyReadStaysOnTheClipboard)
{
    copy(QStringLiteral("copie de l'utilisateur"));
    Paster::paste(QStringLiteral("texte dicté"));
    timeline->advance(5000);
    EXPECT_TRUE(holdsPasteItem());
    // Never read, the paste item stays and no restore is pending even after 5000 ms.
    EXPECT_FALSE(PasteRestore::shared().waiting());
    EXPECT_EQ(readClipboard(), QStringLiteral("texte dicté"));
}

TEST_F(PasterTest, AnEmptyClipboardKeepsTheDictatedText)
{
    Paster::paste(QStringLiteral("texte dicté"));
    timeline->advance(100);
    readClipboard();
    timeline->advance(4000);
    // With nothing copied before the paste, nothing replaces the dictated text after the read.
    EXPECT_EQ(readClipboard(), QStringLiteral("texte dicté"));
}

TEST_F(PasterTest, TwoQuickPastesBringBackWhatTheUserHadBeforeTheFirst)
{
    copy(QStringLiteral("copie de l'utilisateur"));
    Paster::paste(QStringLiteral("première dictée"));
    timeline->advance(100);
    readClipboard();
    timeline->advance(200);
    // The second paste comes before the first restore, at 300 ms; what comes back is the copy from
    // before the first paste, not the first dictation.
    Paster::paste(QStringLiteral("seconde dictée"));
    timeline->advance(100);
    EXPECT_EQ(readClipboard(), QStringLiteral("seconde dictée"));
    timeline->advance(4000);
    EXPECT_EQ(restoredText(), QStringLiteral("copie de l'utilisateur"));
}

TEST_F(PasterTest, TheUsersCopyIsRecentAgainAfterTheRestoreWithItsFirstTime)
{
    copy(QStringLiteral("copie de l'utilisateur"));
    watch().poll();
    const QDateTime seen = watch().changedAt();
    clock.advance(30);
    Paster::paste(QStringLiteral("texte dicté"));
    // While the paste item is on the clipboard there is no recent text.
    EXPECT_EQ(watch().recentText(), std::nullopt);
    timeline->advance(100);
    readClipboard();
    timeline->advance(1000);
    EXPECT_EQ(watch().recentText(), QStringLiteral("copie de l'utilisateur"));
    // The first-seen time comes back unchanged, 30 s before the paste, not the time of the
    // restore.
    EXPECT_EQ(watch().changedAt(), seen);
}

TEST_F(PasterTest, EveryFormatOfTheUsersCopyComesBack)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    data->setData(QStringLiteral("text/html"), "<b>gras</b>");
    // The copy has no text format at all, only an image and HTML.
    QGuiApplication::clipboard()->setMimeData(data);

    Paster::paste(QStringLiteral("texte dicté"));
    timeline->advance(100);
    readClipboard();
    timeline->advance(1000);
    const QMimeData *back = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->data(QStringLiteral("image/png")), png);
    EXPECT_EQ(back->data(QStringLiteral("text/html")), QByteArray("<b>gras</b>"));
}

TEST_F(PasterTest, TerminalsGetCtrlShiftVAndOtherApplicationsCtrlV)
{
    Paster::paste(QStringLiteral("ls -la"));
    // The second paste goes to a terminal-class window of another process.
    windows->front = platform::WindowFacts{78, 4343, QStringLiteral("xterm"), QStringLiteral("XTerm"), false};
    Paster::paste(QStringLiteral("ls -la"));
    ASSERT_EQ(keys->sent.size(), 2u);
    EXPECT_EQ(keys->sent[0], (platform::KeyChord{platform::SentKey::V, true, false}));
    // The terminal's chord has the third field set as well, the Shift that the test name adds.
    EXPECT_EQ(keys->sent[1], (platform::KeyChord{platform::SentKey::V, true, true}));
}

TEST_F(PasterTest, SendKeyPressesTheKeysOfTheDictationRoad)
{
    Paster::sendKey(Paster::keyReturn, false);
    Paster::sendKey(Paster::keyC, true);
    // A code outside the keys Paster knows sends nothing, hence two chords for three calls.
    Paster::sendKey(12, true); // not a key Parlio presses
    ASSERT_EQ(keys->sent.size(), 2u);
    EXPECT_EQ(keys->sent[0], (platform::KeyChord{platform::SentKey::Return, false, false}));
    EXPECT_EQ(keys->sent[1], (platform::KeyChord{platform::SentKey::C, true, false}));
}

TEST_F(PasterTest, TheWindowQuestionsFollowTheActiveWindow)
{
    // Titles are keyed by window id, 77 being the fixture's front window.
    windows->titles.insert(77, QStringLiteral("Brouillon — Gedit"));
    const std::optional<platform::RunningApp> app
        = platform::AppIdentity({QStringLiteral("/nonexistent")}).identify(*windows->front);
    const std::optional<quint64> window = Paster::focusedWindow(app);
    EXPECT_EQ(window, 77u);
    EXPECT_EQ(Paster::title(window), QStringLiteral("Brouillon — Gedit"));
    EXPECT_TRUE(Paster::stillOn(app, window));
    EXPECT_TRUE(Paster::stillOn(app, std::nullopt));
    // A missing application or window counts as still on.
    EXPECT_TRUE(Paster::stillOn(std::nullopt, window));
    windows->front->id = 79; // another window of the same application
    // Same pid, another window: the window check fails.
    EXPECT_FALSE(Paster::stillOn(app, window));
    windows->front->pid = 5151; // another application
    EXPECT_FALSE(Paster::stillOn(app, std::nullopt));
    // Once another process is in front, there is no focused window for the original application.
    EXPECT_EQ(Paster::focusedWindow(app), std::nullopt);
    windows->front.reset();
    // With no front window, stillOn fails.
    EXPECT_FALSE(Paster::stillOn(app, window));
}

} // namespace
