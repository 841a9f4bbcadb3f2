/*
 * Prepares the on-device model and runs transcriptions on it. start launches the prepare coroutine
 * with a new generation and stop token. prepare uses an installed file, else a file placed by
 * hand, else a verified download, and then loads the engine on modelThreads. Every state write
 * after an await goes through current(generation), so a run that retry superseded changes nothing.
 * Transcriptions copy kit_, take a turn on queue_, run on the pool, then give the turn back.
 */
#include "audio/local/on_device_model.h"

#include "audio/audio_log.h"
#include "audio/local/model_download.h"
#include "audio/local/model_files.h"
#include "audio/local/model_threads.h"
#include "audio/local/transcription_work.h"
#include "platform/folders.h"
#include "store/prefs.h"

#include <QCoro/QCoroFuture>
#include <QElapsedTimer>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace audio::local {

namespace {

using LoadOutcome = platform::Outcome<std::shared_ptr<Engine>, EngineFailure>;
using WorkOutcome = platform::Outcome<WorkDone, LocalWhisperFailure>;

// The message every cancelled segment request returns.
LocalWhisperFailure cancelledTurn()
{
    return {LocalWhisperFailure::Kind::Cancelled, QStringLiteral("Transcription annulée")};
}

// QFuture wants default-constructible results; an outcome is not one.
template <typename T> using Boxed = std::optional<T>;

} // namespace

// A missing loader, or one that cannot run here, makes the model Unsupported for good: start and
// retry then return at once.
OnDeviceModel::OnDeviceModel(std::shared_ptr<EngineLoader> loader, QObject *parent)
    : LocalWhisper(parent)
    , loader_(std::move(loader))
    , queue_(this)
{
    if (!loader_ || !loader_->runsHere())
        state_ = State::Unsupported;
}

OnDeviceModel::~OnDeviceModel()
{
    // Tells a running preparation to stop; its QPointer check after each await keeps it from
    // touching the destroyed object.
    jobStop_.request_stop();
}

// Emits only on a real change, so repeated calls with equal values send no signal.
void OnDeviceModel::setState(State state, double fraction, const QString &message)
{
    if (state == state_ && fraction == fraction_ && message == message_)
        return;
    state_ = state;
    fraction_ = fraction;
    message_ = message;
    Q_EMIT stateChanged();
}

void OnDeviceModel::start()
{
    // job_ keeps a second start from launching a parallel preparation.
    if (job_ || state_ == State::Ready || state_ == State::Unsupported)
        return;
    job_ = true;
    ++generation_;
    // A fresh source is needed because retry may already have stopped the previous one.
    jobStop_ = std::stop_source();
    // Runs on by itself; the task object is not kept.
    prepare(generation_, jobStop_.get_token());
}

void OnDeviceModel::retry()
{
    if (state_ == State::Unsupported)
        return;
    // The running preparation is told to stop and loses its right to write: the new one
    // starts with the next generation.
    jobStop_.request_stop();
    job_ = false;
    ++generation_;
    // Dropping kit_ does not free an engine that a transcription already copied.
    kit_.reset();
    setState(State::Waiting);
    start();
}

void OnDeviceModel::offerProgress(quint64 generation, double fraction, qint64 total)
{
    // downloadBytes_ is stored even when the fraction does not move, and it is told with the next
    // emitted change.
    if (!current(generation) || state_ != State::Downloading)
        return;
    // Told with the next change of the fraction.
    if (total > 0)
        downloadBytes_ = total;
    // Whole hundredths only, and only upwards: a late or repeated report changes nothing.
    const double hundredths = std::floor(fraction * 100.0) / 100.0;
    if (hundredths <= fraction_)
        return;
    setState(State::Downloading, hundredths);
}

// Clears job_ so that start can run again, and resets the fraction to 0.
void OnDeviceModel::end(quint64 generation, State state, const QString &message)
{
    if (!current(generation))
        return;
    job_ = false;
    setState(state, 0, message);
}

QCoro::Task<> OnDeviceModel::prepare(quint64 generation, std::stop_token stop)
{
    QPointer<OnDeviceModel> self(this);
    const QString variant = model_files::variant();
    const std::optional<QString> name = model_files::modelName(variant);
    if (!name) {
        end(generation, State::Failed, QStringLiteral("Variante de modèle inconnue : ") + variant);
        co_return;
    }

    // An installed file skips both the download and the marker write.
    std::optional<QString> file = model_files::installedFile(variant);
    // A model file already at the download's place without its marker was put there by
    // hand (a download only renames a verified file there): it is taken instead of
    // downloading, and loading it is its check. It counts as installed once it loads.
    bool placedByHand = false;
    if (!file) {
        file = model_files::placedFile(variant);
        placedByHand = file.has_value();
    }
    if (!file) {
        // The Downloading state is set before the folders exist, so a folder failure still goes
        // through end.
        setState(State::Downloading, 0);
        const QString folder = model_files::variantDir(variant);
        if (!platform::folders::ensurePrivateDir(model_files::modelsDir())
            || !platform::folders::ensurePrivateDir(folder)) {
            end(generation, State::Failed, QStringLiteral("Impossible de créer le dossier des modèles."));
            co_return;
        }
        const QString target = folder + u'/' + model_files::modelFileName(*name);
        const QUrl address = model_files::downloadAddress(model_files::hubAddress(), *name);
        // Lambdas are built outside co_await expressions: GCC 12 destroys the captures of a
        // lambda written inside one twice.
        std::function<void(double, qint64)> progress = [self, generation](double fraction, qint64 total) {
            if (self)
                self->offerProgress(generation, fraction, total);
        };
        auto download
            = downloadModel(address, target, std::move(progress), stop, model_files::largestFileBytes(*name));
        auto got = co_await download;
        // The object may be gone, or retry may have superseded this run, while the download ran.
        if (!self || !current(generation))
            co_return;
        if (!got) {
            // A cancelled download goes back to Waiting instead of Failed.
            end(generation, got.failure().cancelled ? State::Waiting : State::Failed, got.failure().message);
            co_return;
        }
        // Without the marker, the next run would not count the verified file as installed and
        // would take it as one placed by hand.
        if (!model_files::writeMarker(variant, folder)) {
            end(generation, State::Failed,
                QStringLiteral("Impossible d’enregistrer l’emplacement du modèle."));
            co_return;
        }
        file = target;
    }

    setState(State::Loading);
    QElapsedTimer clock;
    clock.start();
    const std::shared_ptr<EngineLoader> loader = loader_;
    // The loader and the path are captured by value, so the worker thread never reads members of
    // this.
    const auto load = [loader, path = *file, stop] { return Boxed<LoadOutcome>(loader->load(path, stop)); };
    const QFuture<Boxed<LoadOutcome>> loading = QtConcurrent::run(&modelThreads(), load);
    const Boxed<LoadOutcome> loaded = co_await loading;
    // A stopped run returns quietly; retry has already set the state.
    if (!self || !current(generation) || stop.stop_requested())
        co_return;
    // A load that succeeds but yields a null engine is treated as a failure.
    if (!loaded->ok() || !loaded->value()) {
        QString why = loaded->ok() ? QString() : loaded->failure().message;
        if (why.isEmpty())
            why = QStringLiteral("Le modèle local n’a pas pu être chargé.");
        // Named, so that the user knows which file to replace.
        if (placedByHand) {
            // why cannot be empty here, because of the fallback text just above.
            why[0] = why[0].toLower();
            why = QStringLiteral("Le fichier ") + model_files::shownPath(*file)
                + QStringLiteral(" ne se charge pas : ") + why;
        }
        end(generation, State::Failed, why);
        co_return;
    }
    // A file placed by hand gets its marker only after it has loaded, since loading is its check.
    if (placedByHand && !model_files::writeMarker(variant, model_files::variantDir(variant))) {
        end(generation, State::Failed, QStringLiteral("Impossible d’enregistrer l’emplacement du modèle."));
        co_return;
    }
    kit_ = loaded->value();
    // Only the load is timed, not the download.
    loadSeconds_ = double(clock.nsecsElapsed()) / 1e9;
    end(generation, State::Ready);
}

void OnDeviceModel::notePrompt(qsizetype kept, qsizetype dropped)
{
    // Logs only once per object, and only when some tokens were left out.
    if (dropped == 0 || promptCutLogged_)
        return;
    promptCutLogged_ = true;
    qCInfo(audioLog).noquote() << QStringLiteral(
        "Parlio : vocabulaire trop long pour le modèle local, %1 jetons gardés, %2 laissés de côté")
                                      .arg(kept)
                                      .arg(dropped);
}

QCoro::Task<platform::Outcome<QString, LocalWhisperFailure>> OnDeviceModel::transcribe(QString file)
{
    // The copy keeps the engine alive even if retry drops kit_ meanwhile.
    const std::shared_ptr<Engine> engine = kit_;
    if (!engine || state_ != State::Ready)
        co_return LocalWhisperFailure::notReady();
    const std::optional<QString> language = Prefs::language();
    const QString vocabulary = Prefs::vocabulary();

    QPointer<OnDeviceModel> self(this);
    // Takes the turn as a foreground request.
    co_await queue_.acquire(false);
    const auto work = [engine, file, language, vocabulary] {
        return Boxed<WorkOutcome>(runTranscription(*engine, file, language, false, vocabulary));
    };
    const QFuture<Boxed<WorkOutcome>> running = QtConcurrent::run(&modelThreads(), work);
    const Boxed<WorkOutcome> done = co_await running;
    // The queue belonged to the destroyed object, so no release happens here.
    if (!self)
        co_return LocalWhisperFailure{
            LocalWhisperFailure::Kind::Cancelled, QStringLiteral("Transcription annulée")};
    queue_.release();
    if (!done->ok())
        co_return done->failure();
    notePrompt(done->value().prompt.tokens.size(), done->value().prompt.dropped);
    co_return joinedText(done->value().results);
}

QCoro::Task<platform::Outcome<TranscriptSegments, LocalWhisperFailure>> OnDeviceModel::segments(
    QString file, std::optional<QString> language, bool background)
{
    // Runs with a token that can never be stopped.
    auto task = cancellableSegments(std::move(file), std::move(language), background, std::stop_token());
    co_return co_await task;
}

QCoro::Task<platform::Outcome<TranscriptSegments, LocalWhisperFailure>> OnDeviceModel::cancellableSegments(
    QString file, std::optional<QString> language, bool background, std::stop_token stop)
{
    const std::shared_ptr<Engine> engine = kit_;
    if (!engine || state_ != State::Ready)
        co_return LocalWhisperFailure::notReady();
    const QString vocabulary = Prefs::vocabulary();

    QPointer<OnDeviceModel> self(this);
    co_await queue_.acquire(background);
    if (!self)
        co_return cancelledTurn();
    // A stop is honoured only for background requests and only before the work starts; a running
    // transcription is not interrupted.
    if (background && stop.stop_requested()) {
        queue_.release();
        co_return cancelledTurn();
    }
    const auto work = [engine, file, language, vocabulary] {
        return Boxed<WorkOutcome>(runTranscription(*engine, file, language, true, vocabulary));
    };
    const QFuture<Boxed<WorkOutcome>> running = QtConcurrent::run(&modelThreads(), work);
    const Boxed<WorkOutcome> done = co_await running;
    if (!self)
        co_return cancelledTurn();
    queue_.release();
    if (!done->ok())
        co_return done->failure();
    notePrompt(done->value().prompt.tokens.size(), done->value().prompt.dropped);
    // Segments go through cleanSegments, while transcribe joins the results into one text.
    co_return cleanSegments(done->value().results);
}

} // namespace audio::local
