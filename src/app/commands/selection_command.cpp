/*
 * Finishes a dictation made over a selection as a chain of coroutines. runTransform snapshots
 * everything into a Run and starts work, which normalizes and transcribes the take, then passes
 * the words to command or ordinary depending on whether they read as an instruction. Each path,
 * fail included, ends in end, which clears busy and calls finished.
 */
#include "app/commands/selection_command.h"

#include "app/commands/transform_model.h"
#include "app/commands/transform_panel.h"
#include "app/commands/transformer.h"
#include "app/overlay/overlay_panel.h"
#include "app/paste/paster.h"
#include "app/selection/selection_reader.h"
#include "audio/capture/recorder.h"
#include "audio/transcriber.h"
#include "look/sounds.h"
#include "platform/clock.h"
#include "store/dictation.h"
#include "store/prefs.h"
#include "store/store.h"

#include <QUuid>

namespace {

// The pill's message when a failure carries no relay failure of its own.
const QString &notUnderstood()
{
    static const QString text = QStringLiteral("Consigne non comprise, réessaie");
    return text;
}

} // namespace

struct SelectionCommand::Run {
    SelectionCommandContext context;
    Selection selection;
    double duration = 0;
    QUuid id;
    std::optional<QString> audio;
    QString url;
    std::optional<platform::RunningApp> target;
    std::optional<platform::RunningApp> front;
    std::optional<quint64> window;

    // A history entry of this run with its fixed fields.
    Dictation entry() const
    {
        Dictation d;
        d.id = id;
        // The date is taken when the entry is built, at the end of the run, not when the take
        // started.
        d.date = (context.clock ? *context.clock : platform::Clock::system()).now();
        d.seconds = duration;
        d.appName = target ? target->name : QString();
        d.appPath = target ? target->path : QString();
        d.audio = audio;
        return d;
    }

    void rest() const
    {
        // The pill goes back to idle, or to hidden when showPill is off, with the context's done
        // sound if one is given.
        context.overlay->show(Prefs::showPill() ? OverlayPhase::idle() : OverlayPhase::hidden());
        if (context.playDone)
            context.playDone();
        else
            look::Sounds::play(QStringLiteral("done"), look::Sounds::done());
    }
};

SelectionCommand::SelectionCommand(SelectionCommandContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
}

void SelectionCommand::runTransform(const Selection &selection, double duration)
{
    if (context_.setBusy)
        context_.setBusy(true);
    context_.overlay->show(OverlayPhase::thinking());

    Run run;
    run.context = context_;
    run.selection = selection;
    run.duration = duration;
    run.id = QUuid::createUuid();
    const QString recording = context_.recording ? context_.recording() : QString();
    // The history entries of this run carry whatever keepAudio returns for the recording under
    // this run's id.
    run.audio = Store::keepAudio(recording, run.id);
    run.url = recording;
    run.target = context_.targetApp ? context_.targetApp() : std::nullopt;
    // The front app and focused window are read now, so stillOn can later tell whether the user
    // moved elsewhere during the work.
    run.front = platform::frontApplication();
    run.window = Paster::focusedWindow(run.front);
    // The task is tied to this object with an empty continuation; its results come out through the
    // overlay, the history and the context callbacks.
    QCoro::connect(work(std::move(run)), this, [] {});
}

QCoro::Task<> SelectionCommand::work(Run run)
{
    // A quiet or whispered take is made louder by decoding and encoding it again: seconds for a
    // long one, so on a worker, while the pill already shows that Parlio is thinking.
    run.url = co_await audio::Recorder::normalizedElsewhere(run.url);
    const Transcriber::Result<Transcriber::Transcript> heard
        = co_await Transcriber::transcribeReporting(run.url, run.context.local);
    if (!heard) {
        fail(run, heard.failure());
        co_return;
    }
    const QString instruction = heard->text;
    if (Transformer::looksLikeCommand(instruction, false))
        co_await command(std::move(run), instruction);
    else
        co_await ordinary(std::move(run), instruction);
}

QCoro::Task<> SelectionCommand::ordinary(Run run, QString instruction)
{
    // The app in front now takes precedence over the one recorded when the dictation started when
    // the kind of app is chosen.
    const std::optional<platform::RunningApp> &app = run.front ? run.front : run.target;
    const AppKind kind
        = app_kind::of(app ? std::optional<QString>(app->id) : std::nullopt, Paster::title(run.window));
    // The setting's language, not the translation hotkey's own target.
    const Transcriber::Polished polished
        = co_await Transcriber::polishReporting(instruction, kind, Prefs::translateTo());

    // This is checked only after the polish completes, because the user may have switched windows
    // while waiting.
    const bool pasted = Paster::stillOn(run.front, run.window);
    if (pasted)
        Paster::paste(polished.text);
    else
        TransformModel::putOnClipboard(polished.text);
    Prefs::remember(polished.text);

    Dictation d = run.entry();
    d.text = polished.text;
    d.raw = instruction;
    Store::shared().add(d);

    // A notice from the polish takes the pill over the usual outcome, even when the text was
    // pasted.
    if (polished.notice) {
        run.context.overlay->show(OverlayPhase::info(*polished.notice));
        run.context.overlay->hide(2.5);
    } else if (pasted) {
        run.rest();
    } else {
        run.context.overlay->show(
            OverlayPhase::info(QStringLiteral("Fenêtre changée : texte copié, colle-le avec Ctrl+V")));
        run.context.overlay->hide(2.5);
    }
    end(run);
}

QCoro::Task<> SelectionCommand::command(Run run, QString instruction)
{
    const Relay::Result<QString> applied = co_await Transformer::apply(instruction, run.selection.text);
    if (!applied) {
        fail(run, applied.failure());
        co_return;
    }
    const QString &result = *applied;
    // An empty result goes through fail as a transform failure with status 0.
    if (result.isEmpty()) {
        fail(run, TranscriberFailure::http(0, QStringLiteral("transform")));
        co_return;
    }

    // Replaced only where the user left it: an editable selection, not changed meanwhile
    // (a reading that cannot tell counts as unchanged), in the same window.
    const std::optional<std::optional<Selection>> now = SelectionReader::viaAccessibility();
    const bool unchanged = !now || !*now || (*now)->text == run.selection.text;
    // When any of the three conditions fails, the result goes to the clipboard and the panel
    // instead, so it is not lost.
    if (run.selection.editable && unchanged && Paster::stillOn(run.front, run.window)) {
        Paster::paste(result);
        run.rest();
    } else {
        TransformModel::putOnClipboard(result);
        run.context.results->show(
            instruction, result, run.selection.text, QStringLiteral("TEXTE SÉLECTIONNÉ"));
        run.context.overlay->show(OverlayPhase::info(QStringLiteral("Copié")));
        run.context.overlay->hide(1.2);
    }

    Dictation d = run.entry();
    d.text = result;
    d.raw = instruction;
    // Only command runs set transform, which keeps the instruction on the entry.
    d.transform = instruction;
    Store::shared().add(d);
    end(run);
}

void SelectionCommand::fail(const Run &run, const ChainFailure &failure)
{
    // A short take in which nothing was heard leaves no trace in the history.
    if (!(failure.isEmpty() && run.duration < 2.0)) {
        Dictation d = run.entry();
        d.status = QStringLiteral("failed");
        failure.writeInto(d);
        Store::shared().add(d);
    }
    const std::optional<RelayFailure> relay = failure.relay();
    // A relay failure brings its own pill message; other failures show the generic retry text.
    run.context.overlay->show(OverlayPhase::error(relay ? relay->pillMessage() : notUnderstood()));
    run.context.overlay->hide(2.5);
    end(run);
}

void SelectionCommand::end(const Run &run)
{
    // Each path of work reaches this function, which releases busy and calls finished.
    if (run.context.setBusy)
        run.context.setBusy(false);
    if (run.context.finished)
        run.context.finished();
}
