// Commands on selected text end to end: the project's test application with an editable
// and a read-only field read over a private accessibility bus on a private X server, the
// scripted relay answering the transcription and the command, the real pill and result
// panel, the clipboard and the history.
#include "app/commands/selection_command.h"
#include "app/commands/transform_panel.h"
#include "app/commands/transformer.h"
#include "app/overlay/overlay_panel.h"
#include "app/paste/clipboard_watch.h"
#include "app/paste/paste_restore.h"
#include "app/selection/selection_reader.h"
#include "audio/relay/relay.h"
#include "fakes/account_doubles.h"
#include "fakes/fake_relay.h"
#include "platform/atspi_accessibility.h"
#include "platform/clock.h"
#include "platform/desktop_windows.h"
#include "platform/key_sender.h"
#include "platform/timeline.h"
#include "store/store.h"
#include "support/target_app/target_app_driver.h"

#include "../../../audio/relay/audio_files.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using fakes::FakeRelay;
using Outcome = std::optional<std::optional<Selection>>;

// Polls the predicate and runs the Qt event loop between checks, so queued signals, bus replies
// and relay answers get delivered while it waits. It returns true as soon as the predicate holds,
// even on the very first check. It returns false only when a check fails after the deadline has
// passed.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Each pass runs the event loop for at most 10 ms before the predicate is checked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// SetUp installs the account and machine-id doubles, a fake relay, the real AT-SPI accessibility,
// a clipboard watch and paste restore. It then builds the SelectionCommand with callbacks that
// write into this fixture's fields, which the tests read afterwards.
class SelectionCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakes::installAccountDoubles();
        platform::MachineId::install(
            std::make_unique<fakes::FakeMachineId>(QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0")));
        // Each test scripts what the fake relay answers, either through script() or through
        // relay->handle and relay->answer.
        relay = std::make_unique<FakeRelay>();
        // The real AT-SPI backend, so SelectionReader reads the test application's fields over the
        // private bus.
        platform::Accessibility::install(std::make_unique<platform::AtspiAccessibility>());
        ClipboardWatch::install(
            std::make_unique<ClipboardWatch>(QGuiApplication::clipboard(), platform::Clock::system()));
        PasteRestore::install(std::make_unique<PasteRestore>(platform::Timeline::shared()));

        // Opened at launch in the application, before any text is remembered (a store opened
        // later would take the remembered texts in as older records).
        Store::shared();
        // The command keeps raw pointers to both panels, which is why TearDown destroys the
        // command before them.
        overlay = std::make_unique<OverlayPanel>();
        results = std::make_unique<TransformPanel>();
        SelectionCommandContext context;
        context.overlay = overlay.get();
        context.results = results.get();
        // The callbacks only mirror state into the fixture. busy follows setBusy, doneSounds
        // counts done sounds, and runs counts finished commands.
        context.setBusy = [this](bool on) { busy = on; };
        // Read each time the command asks. The path that runAndWait sets just before runTransform
        // is therefore the one the command uses.
        context.recording = [this] { return recording; };
        // Asked afresh on each call, so a window that opens mid-run is seen as the new front
        // application.
        context.targetApp = [] { return platform::frontApplication(); };
        context.playDone = [this] { ++doneSounds; };
        context.finished = [this] { ++runs; };
        command = std::make_unique<SelectionCommand>(std::move(context));
    }

    // The test application stops first. The command goes before the overlay and result panels,
    // because it still points at them.
    void TearDown() override
    {
        target.stop();
        command.reset();
        results.reset();
        overlay.reset();
    }

    // The relay hears `instruction` in any audio and answers commands with `result` after
    // `delay`.
    // Clean-up requests are answered with `cleaned` after `delay` too.
    void script(const QString &instruction, const QString &result,
        std::chrono::milliseconds delay = std::chrono::milliseconds(0), const QString &cleaned = {})
    {
        // The handler sorts requests into three kinds. A multipart upload is the audio and is
        // answered with the instruction at once. JSON whose system prompt is the transform prompt
        // is the command and gets `result`. Anything else is a clean-up and gets `cleaned`. Only
        // the last two wait `delay`.
        relay->handle([=](const fakes::RecordedRequest &request) {
            if (request.header(QByteArrayLiteral("content-type")).startsWith("multipart/"))
                return FakeRelay::text(instruction);
            if (request.json().value(QStringLiteral("system")).toString() == Transformer::transformPrompt())
                return FakeRelay::text(result, delay);
            return FakeRelay::text(cleaned, delay);
        });
    }

    // Selects part of a field of the test application and reads it as a dictation would.
    Selection select(const QString &field, const QString &text, int start, int length)
    {
        // The three commands set the field's text, focus the field, then select `length`
        // characters from `start`.
        EXPECT_TRUE(target.command(QStringLiteral("set %1 %2").arg(field, text)));
        EXPECT_TRUE(target.command(QStringLiteral("focus %1").arg(field)));
        EXPECT_TRUE(target.command(QStringLiteral("select %1 %2 %3").arg(field).arg(start).arg(length)));
        // The selection expected back: ("Bonjour tout le monde", 0, 7) gives "Bonjour". Only the
        // field named "editable" counts as editable.
        const Selection expected{text.mid(start, length), field == QStringLiteral("editable")};
        Outcome outcome;
        // The accessibility read is retried for up to 3 s, because it can lag behind the commands
        // sent to the application; the last read is kept for the check below.
        waitUntil([&] { return (outcome = SelectionReader::viaAccessibility()) == Outcome(expected); }, 3000);
        EXPECT_EQ(outcome, Outcome(expected));
        // The expected value is returned, not the read, so a failed read is reported above and the
        // test still runs on.
        return expected;
    }

    bool runAndWait(const Selection &selection, double seconds)
    {
        // Without an override, a take of seconds × 16000 is written: 2.4 s gives 38400. The
        // command picks it up through the recording callback.
        recording = recordingOverride.isEmpty()
            ? test_audio::writeWav(QStringLiteral("parlio.m4a"), qsizetype(seconds * 16000))
            : recordingOverride;
        // The count before the run lets the wait below spot this run's finished callback rather
        // than an earlier one.
        const int before = runs;
        command->runTransform(selection, seconds);
        // runTransform returns before the relay answers, so right after it the command must be
        // busy and the pill thinking.
        EXPECT_TRUE(busy);
        EXPECT_EQ(overlay->model().phase(), OverlayPhase::thinking());
        // Waits up to 10 s for finished. By then busy must have been switched back off.
        const bool ended = waitUntil([&] { return runs > before; }, 10000);
        EXPECT_FALSE(busy);
        return ended;
    }

    QString clipboardText() { return QGuiApplication::clipboard()->text(); }

    std::unique_ptr<FakeRelay> relay;
    test_support::TargetApp target;
    std::unique_ptr<OverlayPanel> overlay;
    std::unique_ptr<TransformPanel> results;
    std::unique_ptr<SelectionCommand> command;
    // The take path the recording callback hands to the command.
    QString recording;
    QString recordingOverride; // a take of the test's own, else two seconds of silence
    // Last value passed to setBusy.
    bool busy = false;
    // How many done sounds were played.
    int doneSounds = 0;
    // How many commands have finished.
    int runs = 0;
};

// The translation replaces "Bonjour" in place. There is one done sound, no result panel, and one
// history entry holding the answer, the spoken instruction, the length and the audio.
TEST_F(SelectionCommandTest, ACommandOnAnEditableSelectionReplacesIt)
{
    ASSERT_TRUE(target.start());
    const Selection selection
        = select(QStringLiteral("editable"), QStringLiteral("Bonjour tout le monde"), 0, 7);
    script(QStringLiteral("Traduis en anglais"), QStringLiteral("Hello"));

    ASSERT_TRUE(runAndWait(selection, 2.4));
    // The test application reports its fields as lines of output; on failure every line it printed
    // is shown.
    EXPECT_TRUE(target.waitFor(
        [](const QString &line) { return line == QStringLiteral("text editable [\"Hello tout le monde\"]"); },
        5000))
        << target.lines().join(u'\n').toStdString();
    EXPECT_EQ(doneSounds, 1);
    EXPECT_FALSE(results->isVisible());

    ASSERT_EQ(Store::shared().items().size(), 1);
    const Dictation entry = Store::shared().items().first();
    EXPECT_EQ(entry.text, QStringLiteral("Hello"));
    EXPECT_EQ(entry.raw, QStringLiteral("Traduis en anglais"));
    EXPECT_EQ(entry.transform, QStringLiteral("Traduis en anglais"));
    EXPECT_EQ(entry.status, std::nullopt);
    EXPECT_EQ(entry.seconds, 2.4);
    EXPECT_TRUE(entry.audio.has_value());

    // The command itself went to the strong model with the selected text.
    const QList<fakes::RecordedRequest> posts = relay->posts();
    // Two requests were sent: the transcription, then the command. The second one's "texte" must
    // be exactly what transformMessage builds from the instruction and the selected words.
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts.at(1).json().value(QStringLiteral("texte")).toString(),
        Transformer::transformMessage(QStringLiteral("Traduis en anglais"), QStringLiteral("Bonjour")));
}

// A read-only field cannot be written to. The answer goes to the clipboard and the result panel,
// the pill says "Copié", and no done sound plays.
TEST_F(SelectionCommandTest, OnAReadOnlySelectionTheResultGoesToTheClipboardAndThePanel)
{
    ASSERT_TRUE(target.start());
    const Selection selection = select(QStringLiteral("readonly"), QStringLiteral("Merci pour tout"), 0, 15);
    script(QStringLiteral("Traduis en anglais"), QStringLiteral("Thanks for everything"));

    ASSERT_TRUE(runAndWait(selection, 2.0));
    EXPECT_EQ(clipboardText(), QStringLiteral("Thanks for everything"));
    ASSERT_TRUE(results->isVisible());
    EXPECT_EQ(results->model().title(), QStringLiteral("Traduis en anglais"));
    EXPECT_EQ(results->model().result(), QStringLiteral("Thanks for everything"));
    EXPECT_EQ(results->model().source(), QStringLiteral("Merci pour tout"));
    EXPECT_EQ(results->model().origin(), QStringLiteral("TEXTE SÉLECTIONNÉ"));
    EXPECT_EQ(overlay->model().phase(), OverlayPhase::info(QStringLiteral("Copié")));
    EXPECT_EQ(doneSounds, 0);
    // Parlio's own write is not the user's copy.
    ClipboardWatch::shared().poll();
    EXPECT_EQ(ClipboardWatch::shared().recentText(), std::nullopt);

    ASSERT_EQ(Store::shared().items().size(), 1);
    EXPECT_EQ(Store::shared().items().first().transform, QStringLiteral("Traduis en anglais"));
    EXPECT_EQ(Store::shared().items().first().text, QStringLiteral("Thanks for everything"));
}

// The command answer is held back 1.5 s so the selection can change while it is still pending. The
// answer is then copied and shown in the panel with the original source, and the field is left as
// it was.
TEST_F(SelectionCommandTest, ASelectionChangedMeanwhileIsNotReplaced)
{
    ASSERT_TRUE(target.start());
    const Selection selection
        = select(QStringLiteral("editable"), QStringLiteral("Bonjour tout le monde"), 0, 7);
    script(QStringLiteral("Traduis en anglais"), QStringLiteral("Hello"), std::chrono::milliseconds(1500));

    // Drives runTransform by hand instead of runAndWait, because the test must act between the
    // request and the answer.
    recording = test_audio::writeWav(QStringLiteral("parlio.m4a"), 2 * 16000);
    command->runTransform(selection, 2.0);
    // Waits until both requests are out, so the selection changes only once the command has been
    // sent.
    ASSERT_TRUE(relay->waitForPosts(2));
    // The user selects other words of the same field while the command runs.
    ASSERT_TRUE(target.command(QStringLiteral("select editable 8 4")));
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }, 10000));

    EXPECT_EQ(clipboardText(), QStringLiteral("Hello"));
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(results->model().source(), QStringLiteral("Bonjour"));
    // "text" asks the application to report its fields; editableText reads that report.
    ASSERT_TRUE(target.command(QStringLiteral("text")));
    EXPECT_EQ(target.editableText(), QStringLiteral("Bonjour tout le monde"));
    EXPECT_EQ(doneSounds, 0);
}

// The transcription "bonsoir" is treated as plain dictation. The clean-up answer "Bonsoir"
// replaces the selection, the command answer "inutile" is never used, and the entry has no
// transform.
TEST_F(SelectionCommandTest, AnOrdinaryDictationReplacesTheSelectionWithItsCleanedText)
{
    ASSERT_TRUE(target.start());
    const Selection selection
        = select(QStringLiteral("editable"), QStringLiteral("Bonjour tout le monde"), 0, 7);
    script(QStringLiteral("bonsoir"), QStringLiteral("inutile"), std::chrono::milliseconds(0),
        QStringLiteral("Bonsoir"));

    ASSERT_TRUE(runAndWait(selection, 2.0));
    EXPECT_TRUE(target.waitFor(
        [](const QString &line) {
            return line == QStringLiteral("text editable [\"Bonsoir tout le monde\"]");
        },
        5000));
    EXPECT_EQ(doneSounds, 1);
    ASSERT_EQ(Store::shared().items().size(), 1);
    const Dictation entry = Store::shared().items().first();
    EXPECT_EQ(entry.text, QStringLiteral("Bonsoir"));
    EXPECT_EQ(entry.raw, QStringLiteral("bonsoir"));
    EXPECT_EQ(entry.transform, std::nullopt);
}

// A quiet take is heard through its louder copy, made beside it while the pill thinks.
TEST_F(SelectionCommandTest, AQuietTakeIsSentAsItsLouderCopy)
{
    ASSERT_TRUE(target.start());
    const Selection selection
        = select(QStringLiteral("editable"), QStringLiteral("Bonjour tout le monde"), 0, 7);
    script(QStringLiteral("bonsoir"), QStringLiteral("inutile"), std::chrono::milliseconds(0),
        QStringLiteral("Bonsoir"));

    // Writes its own quiet take of 32000 in place of the default silence and hands it to
    // runAndWait through recordingOverride.
    const QString quiet = test_audio::writeM4a(QStringLiteral("parlio-calme.m4a"), 32000);
    ASSERT_FALSE(quiet.isEmpty());
    recordingOverride = quiet;
    ASSERT_TRUE(runAndWait(selection, 2.0));

    // The louder copy sits next to the quiet take. The uploaded "fichier" field must match its
    // bytes and not the original's.
    QFile louder(QFileInfo(quiet).absolutePath() + QStringLiteral("/parlio-fort.m4a"));
    ASSERT_TRUE(louder.open(QIODevice::ReadOnly));
    QFile original(quiet);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QList<fakes::RecordedRequest> posts = relay->posts();
    ASSERT_FALSE(posts.isEmpty());
    const QByteArray sent = FakeRelay::field(posts.first(), QStringLiteral("fichier"));
    EXPECT_EQ(sent, louder.readAll());
    EXPECT_NE(sent, original.readAll());
}

TEST_F(SelectionCommandTest, AnOrdinaryDictationAfterTheWindowChangedIsCopied)
{
    ASSERT_TRUE(target.start());
    const Selection selection
        = select(QStringLiteral("editable"), QStringLiteral("Bonjour tout le monde"), 0, 7);
    // The cleaned-up text is held back until another window has taken the focus, however long
    // that window takes to start on a loaded machine (the server's thread waits; shared, so
    // that an early end of the test leaves it nothing dangling).
    const auto focusMoved = std::make_shared<std::atomic<bool>>(false);
    // The same three-way split as script(), except that the clean-up answer is only returned once
    // the flag is set.
    relay->handle([focusMoved](const fakes::RecordedRequest &request) {
        if (request.header(QByteArrayLiteral("content-type")).startsWith("multipart/"))
            return FakeRelay::text(QStringLiteral("bonsoir"));
        if (request.json().value(QStringLiteral("system")).toString() == Transformer::transformPrompt())
            return FakeRelay::text(QStringLiteral("inutile"));
        // Capped at 20 s, so a window that never starts cannot hold the relay's thread for ever.
        const QDeadlineTimer cap(20000);
        while (!focusMoved->load() && !cap.hasExpired())
            QThread::msleep(10);
        return FakeRelay::text(QStringLiteral("Bonsoir"));
    });

    recording = test_audio::writeWav(QStringLiteral("parlio.m4a"), 2 * 16000);
    command->runTransform(selection, 2.0);
    // The second request is out and its answer is held back. The other window therefore takes the
    // focus before any text comes back.
    ASSERT_TRUE(relay->waitForPosts(2));
    // Another window takes the focus while the text is being cleaned up.
    test_support::TargetApp other;
    const bool started = other.start({QStringLiteral("--title"), QStringLiteral("Autre fenêtre")});
    // Set before the assertion, so the held answer is released even when the window failed to
    // start and the test ends here.
    focusMoved->store(true);
    ASSERT_TRUE(started);
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }, 10000));

    // The focus moved away, so the cleaned text is copied, not typed. The pill says how to paste
    // it, there is no done sound, and the original field stays untouched.
    EXPECT_EQ(clipboardText(), QStringLiteral("Bonsoir"));
    EXPECT_EQ(overlay->model().phase(),
        OverlayPhase::info(QStringLiteral("Fenêtre changée : texte copié, colle-le avec Ctrl+V")));
    EXPECT_EQ(doneSounds, 0);
    EXPECT_FALSE(results->isVisible());
    ASSERT_TRUE(target.command(QStringLiteral("text")));
    EXPECT_EQ(target.editableText(), QStringLiteral("Bonjour tout le monde"));
    ASSERT_EQ(Store::shared().items().size(), 1);
    EXPECT_EQ(Store::shared().items().first().text, QStringLiteral("Bonsoir"));
    other.stop();
}

TEST_F(SelectionCommandTest, NothingHeardShowsTheMessageAndOnlyALongTakeIsStored)
{
    ASSERT_TRUE(target.start());
    const Selection selection
        = select(QStringLiteral("editable"), QStringLiteral("Bonjour tout le monde"), 0, 7);
    // An empty transcription: the relay heard nothing.
    script(QString(), QStringLiteral("inutile"));

    // The 1.5 s take shows the error and stores nothing. The 3.0 s take below is stored as a
    // failure, so the length limit lies between these two.
    ASSERT_TRUE(runAndWait(selection, 1.5));
    EXPECT_EQ(
        overlay->model().phase(), OverlayPhase::error(QStringLiteral("Consigne non comprise, réessaie")));
    EXPECT_TRUE(Store::shared().items().isEmpty());

    ASSERT_TRUE(runAndWait(selection, 3.0));
    EXPECT_EQ(
        overlay->model().phase(), OverlayPhase::error(QStringLiteral("Consigne non comprise, réessaie")));
    ASSERT_EQ(Store::shared().items().size(), 1);
    const Dictation failed = Store::shared().items().first();
    // The failed entry has status "failed", the reason "Rien entendu", empty text and no
    // transform.
    EXPECT_EQ(failed.status, QStringLiteral("failed"));
    EXPECT_EQ(failed.failure, QStringLiteral("Rien entendu"));
    EXPECT_TRUE(failed.text.isEmpty());
    EXPECT_EQ(failed.transform, std::nullopt);
    ASSERT_TRUE(target.command(QStringLiteral("text")));
    EXPECT_EQ(target.editableText(), QStringLiteral("Bonjour tout le monde"));
}

TEST_F(SelectionCommandTest, TheDailyLimitAndAnEmptyAnswerAreFailedEntries)
{
    ASSERT_TRUE(target.start());
    const Selection selection
        = select(QStringLiteral("editable"), QStringLiteral("Bonjour tout le monde"), 0, 7);

    // An answer of only spaces counts as no answer. It shows the same error as an empty
    // transcription but is stored with a service-error reason.
    script(QStringLiteral("Fais plus court"), QStringLiteral("   "));
    ASSERT_TRUE(runAndWait(selection, 2.0));
    EXPECT_EQ(
        overlay->model().phase(), OverlayPhase::error(QStringLiteral("Consigne non comprise, réessaie")));
    ASSERT_EQ(Store::shared().items().size(), 1);
    EXPECT_EQ(Store::shared().items().first().failure, QStringLiteral("Erreur du service (0)"));

    // Clears the scripted handler, so the fixed 403 failure set next is what the relay returns.
    relay->handle({});
    relay->answer(FakeRelay::failure(403, QStringLiteral("plafond_jour")));
    ASSERT_TRUE(runAndWait(selection, 2.0));
    EXPECT_EQ(overlay->model().phase(), OverlayPhase::error(QStringLiteral("Limite du jour atteinte")));
    ASSERT_EQ(Store::shared().items().size(), 2);
    // The newest entry comes first. After two runs, items().first() is the daily-limit failure,
    // with its code as the reason.
    EXPECT_EQ(Store::shared().items().first().failure, QStringLiteral("plafond_jour"));
    EXPECT_EQ(Store::shared().items().first().status, QStringLiteral("failed"));
}

} // namespace
