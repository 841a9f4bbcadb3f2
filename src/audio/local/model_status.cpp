/*
 * Takes a snapshot of the on-device model as the user sees it and turns it into the sentences the
 * user reads. ModelStatus::of gathers the switch, the model's state and what is on disk.
 * backendModelText then chooses a sentence in order: first by the failure cause, then by support,
 * then by the switch, then by the model's state. failureClause shapes a failure message so that it
 * can end one of those sentences.
 */
#include "audio/local/model_status.h"

#include "audio/local/model_files.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <algorithm>
#include <cmath>

namespace audio::local {

// A null model reads as Unsupported, with no fraction and no message.
ModelStatus ModelStatus::of(const LocalWhisper *model)
{
    ModelStatus status;
    status.wanted = Prefs::d().boolean(QStringLiteral("localTranscription")).value_or(false);
    status.state = model ? model->state() : LocalWhisper::State::Unsupported;
    status.fraction = model ? model->fraction() : 0;
    status.failure = model ? model->message() : QString();
    const QString variant = model_files::variant();
    status.installed = model_files::installedFile(variant).has_value();
    // When the model is installed, the placedFile lookup on disk is skipped.
    status.fileInPlace = status.installed || model_files::placedFile(variant).has_value();
    return status;
}

// Every final full stop is removed, so " No room.. " becomes "no room".
QString failureClause(QString failure)
{
    failure = failure.trimmed();
    while (failure.endsWith(u'.'))
        failure.chop(1);
    // The emptiness check guards the index of the first character.
    if (!failure.isEmpty())
        failure[0] = failure[0].toLower();
    return failure;
}

QString placeForModelFile()
{
    const QString variant = model_files::variant();
    const std::optional<QString> name = model_files::modelName(variant);
    if (!name)
        return {};
    return model_files::shownPath(
        model_files::variantDir(variant) + u'/' + model_files::modelFileName(*name));
}

namespace {

// NaN and infinities give 0. The floor keeps 0.999 at 99, so the text never shows 100 before the
// download ends; 0.457 gives 45.
int wholePercent(double fraction)
{
    if (!std::isfinite(fraction))
        return 0;
    return int(std::floor(std::clamp(fraction, 0.0, 1.0) * 100));
}

} // namespace

QString backendModelText(RelayFailure::LocalCause cause, const ModelStatus &status)
{
    using Cause = RelayFailure::LocalCause;
    using State = LocalWhisper::State;
    // Only the two model causes are reworded; every other cause keeps the backend's own sentence.
    if (cause != Cause::NoModel && cause != Cause::ModelUnreadable)
        return RelayFailure::local(cause).message();
    if (status.state == State::Unsupported)
        return QStringLiteral("Aucun modèle de transcription utilisable sur cet ordinateur");
    // Off: the switch is the way to a model, and to the reason a model does not load.
    if (!status.wanted) {
        // With the switch off, a missing model keeps the backend's sentence, which already points
        // to the switch.
        if (cause == Cause::NoModel)
            return RelayFailure::local(cause).message();
        return QStringLiteral("Modèle de transcription illisible : active « Transcrire sur cet ordinateur » "
                              "dans les réglages pour savoir pourquoi");
    }
    // On: the switch is done with; what remains is the model's own progress or failure.
    switch (status.state) {
    case State::Downloading:
        return QStringLiteral("Le modèle se télécharge (") + QString::number(wholePercent(status.fraction))
            + QStringLiteral(" %) : réessaie quand il est prêt");
    case State::Waiting:
        return QStringLiteral("Le modèle n'est pas encore prêt : réessaie dans un instant");
    case State::Loading:
        return QStringLiteral("Le modèle se prépare : réessaie dans un instant");
    case State::Ready:
        return QStringLiteral("Le modèle est prêt : réessaie");
    // fileInPlace tells a failed load from a failed download. For example, "Bad hash." with no
    // file gives "Téléchargement du modèle raté : bad hash. Réessaie dans les réglages".
    case State::Failed: {
        const QString clause = failureClause(status.failure);
        return (status.fileInPlace ? QStringLiteral("Chargement du modèle raté")
                                   : QStringLiteral("Téléchargement du modèle raté"))
            + (clause.isEmpty() ? QString() : QStringLiteral(" : ") + clause)
            + QStringLiteral(". Réessaie dans les réglages");
    }
    // Unsupported already returned above; it falls through to the backend's sentence.
    case State::Unsupported:
        break;
    }
    return RelayFailure::local(cause).message();
}

} // namespace audio::local
