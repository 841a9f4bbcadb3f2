// The second half of a dictation: the take stops, and its text is made and put where the
// user is writing, or on the clipboard when that place is gone; every ending leaves the pill
// with a word for the user and, unless nothing was said, an entry in the history.
#include "app/delegate/app_delegate.h"

#include "account/upload_handover.h"
#include "app/commands/selection_command.h"
#include "app/commands/transform_model.h"
#include "app/commands/transform_panel.h"
#include "app/commands/transformer.h"
#include "app/delegate/app_services.h"
#include "app/delegate/dictation_rules.h"
#include "app/delegate/road_steps.h"
#include "app/names/learner.h"
#include "app/paste/clipboard_watch.h"
#include "app/paste/paste_restore.h"
#include "app/paste/paster.h"
#include "app/selection/selection_reader.h"
#include "audio/local_whisper.h"
#include "audio/system_audio.h"
#include "audio/text_rules.h"
#include "audio/transcriber.h"
#include "look/sounds.h"
#include "onboarding/onboarding.h"
#include "platform/clock.h"
#include "platform/timeline.h"
#include "store/app_kind.h"
#include "store/dictation.h"
#include "store/prefs.h"
#include "store/store.h"
#include "store/view_state.h"

#include <QLocale>
#include <QPointer>
#include <QUuid>

#include <coroutine>
#include <memory>

namespace {

// How long the pill shows a finished dictation before it rests; the home page's mascot
// jumps, and the "done" sound plays, when it appears.
constexpr double doneShownFor = 0.6;
// How long the pill says that nothing took a pasted text, as long as for a changed window.
constexpr double unreadShownFor = 3.0;

// How long the reading of where the text goes waits for the audio to go out: a long take on
// a slow connection goes out in many pieces, and where the text goes is read near the release.
constexpr std::chrono::milliseconds uploadWaitAtMost{20};

// What the pill says of a pasted text that nothing read: where it is now, in the words of a
// text left on the clipboard when the window changed, and that it took the place of what the
// user had copied.
OverlayPhase unreadPastePhase(PasteRestore::Unread what)
{
    switch (what) {
    case PasteRestore::Unread::keptOverUsers:
        return OverlayPhase::info(
            QStringLiteral("Texte non collé : il remplace ton presse-papiers, colle-le avec Ctrl+V"));
    case PasteRestore::Unread::kept:
        return OverlayPhase::info(QStringLiteral("Texte non collé : texte copié, colle-le avec Ctrl+V"));
    case PasteRestore::Unread::lost:
        break;
    }
    return OverlayPhase::error(QStringLiteral("Texte non collé : retrouve-le dans l'historique"));
}

// Resumes the coroutine on a later turn of `context`'s event loop, once the events already
// posted have been handled.
struct NextTurn {
    QObject *context;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> resume) const
    {
        QMetaObject::invokeMethod(
            context, [resume] { resume.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept { }
};

// Resumes once the request bodies under way have gone out, or after `limit`; never once
// `context` is gone (a test's delegate may go while a request is under way).
struct UploadsOut {
    QObject *context;
    std::chrono::milliseconds limit;
    bool await_ready() const noexcept { return UploadHandover::shared().pending() == 0; }
    void await_suspend(std::coroutine_handle<> resume) const
    {
        UploadHandover::shared().whenSent(context, limit, [resume] { resume.resume(); });
    }
    void await_resume() const noexcept { }
};

// Reads the selection with the copy key, and resumes with what it found (none when nothing
// was selected or the key must not be sent there).
struct SelectionCopy {
    std::optional<Selection> found;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> resume)
    {
        // The reader answers at once where the copy key must not be sent.
        auto suspended = std::make_shared<bool>(false);
        auto answered = std::make_shared<bool>(false);
        SelectionReader::viaCopy([this, resume, suspended, answered](std::optional<Selection> copied) {
            found = std::move(copied);
            *answered = true;
            if (*suspended)
                resume.resume();
        });
        if (*answered)
            return false;
        *suspended = true;
        return true;
    }
    std::optional<Selection> await_resume() { return std::move(found); }
};

} // namespace

// What finish() fixes about a take before its text is made.
struct AppDelegate::Take {
    QUuid id;
    QString recording; // the take as recorded
    double seconds = 0;
    std::optional<platform::RunningApp> target; // in front when the take started
    std::optional<QString> audio; // the kept copy's file name
    AppKind kind = AppKind::other;
    QString translateTo; // empty: no translation
    Paster::Focus focus = Paster::Focus::unknown;
    bool tutorial = false; // the tutorial's practice field takes this dictation
    std::optional<platform::RunningApp> front; // in front at the release
    std::optional<quint64> window; // its focused window then
    const platform::Clock *clock = nullptr;

    bool toNotebook() const { return focus == Paster::Focus::none; }

    // A history entry of this take with the fields every ending shares.
    Dictation entry(bool withApp) const
    {
        Dictation d;
        d.id = id;
        d.date = clock->now();
        d.seconds = seconds;
        d.audio = audio;
        if (withApp && target) {
            d.appName = target->name;
            d.appPath = target->path;
        }
        return d;
    }
};

void AppDelegate::finish()
{
    if (!listening())
        return;
    // The end is decided here and now: the pill shows it only a few turns later, and a click
    // on it, the hands-free key or a cancel meanwhile must find this take over.
    stage_ = TakeStage::none;
    handsFree_ = false;
    stopMeter();
    const double seconds = recorder_.stop();
    dictation::markStep(dictation::Step::stopped);

    // The sound comes back at once, except for a take that is transcribed: its request
    // leaves first (see below), a few milliseconds earlier than the sound.
    if (seconds < dictation::shortestTake) {
        copyOwed_ = false;
        SystemAudio::restore();
        streamer_.cancel();
        showRest();
        services_.onboarding().dictationCancelled();
        return;
    }
    const bool whisper = view_state::settings_page::whisper();
    if (recorder_.peak() < dictation::silenceThreshold(whisper, recorder_.usingChosen())) {
        copyOwed_ = false;
        SystemAudio::restore();
        streamer_.cancel();
        overlay_->show(OverlayPhase::error(QStringLiteral("Rien entendu sur ") + recorder_.listeningTo()));
        overlay_->hide(1.5);
        services_.onboarding().dictationFailed(
            QStringLiteral("Je n'ai rien entendu. Parle un peu plus fort, puis réessaie."));
        return;
    }
    if (selection_) {
        SystemAudio::restore();
        const Selection selection = *selection_;
        selection_.reset();
        streamer_.cancel();
        selectionCommand_->runTransform(selection, seconds);
        return;
    }
    // The selection could not be read while the key was held: the copy key goes now that it
    // is up, and its answer decides between a command and a dictation.
    if (copyOwed_) {
        copyOwed_ = false;
        busy_ = true;
        SystemAudio::restore();
        overlay_->show(OverlayPhase::thinking(Transcriber::onThisComputer(&LocalWhisper::shared())));
        QCoro::connect(endAfterCopy(seconds, whisper), this, [] {});
        return;
    }
    transcribe(seconds, whisper);
}

// Copies the selection and hands the take to the command road when there is one.
QCoro::Task<> AppDelegate::endAfterCopy(double seconds, bool whisper)
{
    const QPointer<AppDelegate> self(this);
    std::optional<Selection> copied = co_await SelectionCopy{};
    if (!self)
        co_return;
    if (copied) {
        streamer_.cancel();
        busy_ = false;
        selectionCommand_->runTransform(*copied, seconds);
        co_return;
    }
    transcribe(seconds, whisper);
}

// The take is turned into text: its request leaves now, and the rest follows in a task.
void AppDelegate::transcribe(double seconds, bool whisper)
{
    busy_ = true;
    Take take;
    take.id = QUuid::createUuid();
    take.recording = recorder_.url();
    take.seconds = seconds;
    take.target = targetApp_;
    take.translateTo = sessionTarget_;
    take.clock = &services_.clock();

    // A quiet take is transcribed from its louder copy, made on a worker (decoding and
    // encoding a long take would hold this thread for most of a second); the pieces cut
    // from the quiet one while the user spoke are given up.
    const bool louder = whisper || recorder_.peak() < dictation::quietPeak;
    if (louder)
        streamer_.cancel();

    // The audio leaves first: the sound's return, the pill, the kept copy and the reading of
    // where the text goes cost this thread milliseconds that the transcription does not
    // need, so they are done while the relay listens.
    QCoro::Task<platform::Outcome<QString, ChainFailure>> hearing
        = louder ? hearLouder(take.recording) : hear(take.recording);
    SystemAudio::restore();
    QCoro::connect(transcribeTake(std::move(take), std::move(hearing)), this, [] {});
}

QCoro::Task<> AppDelegate::transcribeTake(
    Take take, QCoro::Task<platform::Outcome<QString, ChainFailure>> hearing)
{
    // Qt starts a posted request on a later turn of this thread's event loop, and its network
    // thread fetches the upload's bytes through this thread: the kept copy and the reading of
    // where the text goes (blocking calls to the accessibility bus and the X server) wait
    // until the audio has gone out, and the pill lets one more turn pass. Read first, they
    // held the request back by their own length, on a busy computer more than the relay
    // takes to answer. Where the text goes is still read within a few milliseconds of the
    // release.
    co_await NextTurn{this};
    co_await UploadsOut{this, uploadWaitAtMost};
    take.audio = Store::keepAudio(take.recording, take.id);
    readDestination(take);
    co_await NextTurn{this};
    overlay_->show(OverlayPhase::thinking(Transcriber::onThisComputer(&LocalWhisper::shared())));

    const platform::Outcome<QString, ChainFailure> heard = co_await std::move(hearing);
    if (!heard) {
        transcriptionFailed(take, heard.failure());
        co_return;
    }
    QString text = *heard;
    dictation::markStep(dictation::Step::transcribed);

    bool pressReturnAfter = false;
    if (view_state::shortcuts_pane::pressEnter()) {
        const TextRules::EnterCommand enter = TextRules::strippingEnterCommand(text);
        if (enter.press && enter.text.isEmpty()) {
            // "Appuie sur Entrée" alone: the key, and nothing else to remember.
            pressReturn();
            showRest();
            busy_ = false;
            co_return;
        }
        pressReturnAfter = enter.press;
        text = enter.text;
    }

    const std::optional<QString> copied = ClipboardWatch::shared().recentText();
    if (Transformer::isTranslation(text) && !copied && dictation::tooShortToDictate(text)) {
        overlay_->show(
            OverlayPhase::info(QStringLiteral("Copie d'abord le message (Ctrl+C), puis redis-le")));
        overlay_->hide(3.0);
        busy_ = false;
        co_return;
    }
    if (copied && Transformer::looksLikeCommand(text, true)) {
        co_await commandOnCopied(std::move(take), text, *copied);
        co_return;
    }

    const Transcriber::Polished polished
        = co_await Transcriber::polishReporting(text, take.kind, take.translateTo);
    dictation::markStep(dictation::Step::polished);
    insert(take, polished.text, text, polished.notice, pressReturnAfter);
}

// The take's text: the streamed pieces joined, or else the whole file through the chain.
QCoro::Task<platform::Outcome<QString, ChainFailure>> AppDelegate::hear(QString file)
{
    const platform::Outcome<std::optional<QString>, ChainFailure> streamed = co_await streamer_.finish();
    if (streamed && *streamed)
        co_return **streamed;
    const Transcriber::Result<Transcriber::Transcript> whole
        = co_await Transcriber::transcribeReporting(file, &LocalWhisper::shared());
    if (!whole)
        co_return whole.failure();
    co_return whole->text;
}

// The louder copy of a quiet take, made on a worker, then its text.
QCoro::Task<platform::Outcome<QString, ChainFailure>> AppDelegate::hearLouder(QString recording)
{
    const QString louder = co_await audio::Recorder::normalizedElsewhere(recording);
    const platform::Outcome<QString, ChainFailure> heard = co_await hear(louder);
    co_return heard;
}

// Where the text will go: the tutorial's field, or what has the focus in the application in
// front now, and the kind of that application for the clean-up's style.
void AppDelegate::readDestination(Take &take)
{
    take.tutorial = services_.onboarding().capturesDictation();
    if (take.tutorial) {
        services_.onboarding().dictationWriting();
        take.focus = Paster::Focus::text;
    } else {
        take.focus = Paster::focus();
    }
    take.front = platform::frontApplication();
    take.window = Paster::focusedWindow(take.front);
    const std::optional<platform::RunningApp> &kindOf = take.front ? take.front : take.target;
    take.kind = app_kind::of(
        kindOf ? std::optional<QString>(kindOf->id) : std::nullopt, Paster::title(take.window));
}

QCoro::Task<> AppDelegate::commandOnCopied(Take take, QString instruction, QString copied)
{
    const QDateTime copiedAt = ClipboardWatch::shared().changedAt();
    const Relay::Result<QString> applied = co_await Transformer::apply(instruction, copied);
    if (!applied) {
        Dictation d = take.entry(true);
        d.raw = instruction;
        d.status = QStringLiteral("failed");
        ChainFailure(applied.failure()).writeInto(d);
        services_.store().add(d);
        const QString shown = applied.failure().pillMessage();
        overlay_->show(
            OverlayPhase::error(shown.isEmpty() ? QStringLiteral("Consigne non comprise, réessaie") : shown));
        overlay_->hide(2.5);
        busy_ = false;
        co_return;
    }
    const QString &result = *applied;
    TransformModel::putOnClipboard(result);
    const QString at = QLocale(QLocale::French).toString(copiedAt.toLocalTime().time(), QLocale::ShortFormat);
    transformPanel_->show(instruction, result, copied, QStringLiteral("TEXTE COPIÉ (Ctrl+C) À ") + at);
    overlay_->show(OverlayPhase::info(QStringLiteral("Copié")));
    overlay_->hide(1.2);

    Dictation d = take.entry(true);
    d.text = result;
    d.raw = instruction;
    d.transform = instruction;
    services_.store().add(d);
    busy_ = false;
}

void AppDelegate::insert(const Take &take, const QString &text, const QString &raw,
    const std::optional<QString> &notice, bool pressReturnAfter)
{
    bool windowChanged = false;
    bool pasted = false;
    if (take.toNotebook()) {
        TransformModel::putOnClipboard(text);
    } else if (take.tutorial || Paster::stillOn(take.front, take.window)) {
        Paster::paste(text);
        pasted = true;
    } else {
        TransformModel::putOnClipboard(text);
        windowChanged = true;
    }
    dictation::markStep(dictation::Step::pasted);

    if (pressReturnAfter && !take.toNotebook() && !windowChanged) {
        QPointer<AppDelegate> self(this);
        platform::Timeline::shared().after(std::chrono::milliseconds(250), this, [self] {
            if (self)
                self->pressReturn();
        });
    }
    if (take.tutorial)
        services_.onboarding().received(text);

    Dictation d = take.entry(!take.toNotebook());
    d.text = text;
    d.raw = raw;
    if (!take.translateTo.isEmpty() && !notice)
        d.translated = take.translateTo;
    if (take.toNotebook())
        d.note = true;

    if (notice) {
        overlay_->show(OverlayPhase::info(dictation::noticeText(*notice, take.toNotebook())));
        overlay_->hide(2.5);
    } else if (windowChanged) {
        overlay_->show(
            OverlayPhase::info(QStringLiteral("Fenêtre changée : texte copié, colle-le avec Ctrl+V")));
        overlay_->hide(3.0);
    } else if (take.toNotebook()) {
        overlay_->show(OverlayPhase::info(QStringLiteral("Noté dans le carnet · copié")));
        overlay_->hide(1.8);
    }

    const bool follow = pasted && !take.tutorial;
    auto record = [this, d, text, follow, front = take.front, self = QPointer<AppDelegate>(this)] {
        if (follow) {
            Learner::watch(text, front, [self](const QStringList &words) {
                if (self)
                    self->learned(words);
            });
        }
        Prefs::remember(text);
        services_.store().add(d);
        busy_ = false;
    };
    if (pasted) {
        tellPasteOutcome(!notice);
        recordAfterPasteRead(std::move(record));
    } else {
        record();
    }
}

// A pasted text is done once the field has read it: the pill's done phase is drawn on this
// thread, which the field's request for the text would otherwise wait behind. It plays the
// "done" sound through the mascot's pulse, once. Until then the pill keeps thinking; when
// nothing has read the text by the paste's last check (the window in front takes no paste),
// the pill says where the text is instead, without the sound. What a later take shows, or
// a refusal's message, is left alone.
void AppDelegate::tellPasteOutcome(bool sayDone)
{
    disconnect(pasteRead_);
    disconnect(pasteUnread_);
    const int take = takeRun_;
    auto stillOurs = [this, take] {
        disconnect(pasteRead_);
        disconnect(pasteUnread_);
        return take == takeRun_ && !listening() && overlayModel().phase().kind() != OverlayPhase::Kind::error;
    };
    // Queued: the read is signalled while the text is being handed over, and the answer must
    // leave first.
    pasteRead_ = connect(
        &PasteRestore::shared(), &PasteRestore::textRead, this,
        [this, sayDone, stillOurs] {
            if (stillOurs() && sayDone) {
                overlay_->show(OverlayPhase::done());
                overlay_->hide(doneShownFor);
            }
        },
        Qt::QueuedConnection);
    pasteUnread_ = connect(&PasteRestore::shared(), &PasteRestore::nobodyRead, this,
        [this, stillOurs](PasteRestore::Unread what) {
            if (!stillOurs())
                return;
            overlay_->show(unreadPastePhase(what));
            overlay_->hide(unreadShownFor);
        });
}

// The field reads the pasted text through this thread's event loop, while the history's and
// the settings' files are written on this thread too, each made safe on disk, which a busy
// disk stretches to a few hundred milliseconds: written first, they held the text back that
// long. The dictation is recorded once the field has read the text, or after a short wait
// when nothing reads it; the next take waits for that (the delegate stays busy).
void AppDelegate::recordAfterPasteRead(std::function<void()> record)
{
    recordAfterPaste_ = std::make_unique<std::function<void()>>(std::move(record));
    const int run = ++recordRun_;
    auto connection = std::make_shared<QMetaObject::Connection>();
    // Queued: the read is signalled while the text is being handed over, and the answer
    // must leave first.
    *connection = connect(
        &PasteRestore::shared(), &PasteRestore::textRead, this,
        [this, run, connection] {
            disconnect(*connection);
            recordNow(run);
        },
        Qt::QueuedConnection);
    platform::Timeline::shared().after(
        std::chrono::milliseconds(qint64(dictation::pasteReadWait * 1000)), this, [this, run, connection] {
            disconnect(*connection);
            recordNow(run);
        });
}

void AppDelegate::recordNow(int run)
{
    // A wait of an earlier paste that ran out late has nothing to record.
    if (!recordAfterPaste_ || run != recordRun_)
        return;
    const std::unique_ptr<std::function<void()>> record = std::move(recordAfterPaste_);
    (*record)();
}

void AppDelegate::transcriptionFailed(const Take &take, const ChainFailure &failure)
{
    // A short take in which nothing was heard leaves no trace.
    if (!(failure.isEmpty() && take.seconds < dictation::keptEmptyFrom)) {
        Dictation d = take.entry(!take.toNotebook());
        d.status = QStringLiteral("failed");
        failure.writeInto(d);
        if (!take.translateTo.isEmpty())
            d.translated = take.translateTo;
        if (take.toNotebook())
            d.note = true;
        services_.store().add(d);
    }
    overlay_->show(OverlayPhase::error(failure.pillMessage()));
    overlay_->hide(2.5);
    if (take.tutorial)
        services_.onboarding().dictationFailed(failure.practiceMessage());
    busy_ = false;
}

void AppDelegate::learned(const QStringList &words)
{
    // A new dictation's pill says more than an old one's learned words, from the press that
    // starts it (its pill listens, and only that phase tells the take is running) to its end.
    if (busy_ || stage_ != TakeStage::none)
        return;
    overlay_->show(OverlayPhase::info(QStringLiteral("Appris : ") + words.join(QStringLiteral(", "))));
    overlay_->hide(2.5);
    look::Sounds::play(QStringLiteral("done"), look::Sounds::done());
}

void AppDelegate::pressReturn()
{
    Paster::sendKey(Paster::keyReturn, false);
}
