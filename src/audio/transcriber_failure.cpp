/*
 * Turns each failure of the transcription chain into the words shown in each place: the main
 * message, the pill, the tutorial's practice take and the history. ChainFailure holds exactly one
 * of three causes in a variant, and message() dispatches on which one it is. The other methods
 * start from message() or from the relay's own wording. An optional model status, set through
 * withModel, can replace the sentence for a relay failure with a local cause. writeInto copies
 * historyReason() and onThisComputer() into a Dictation record.
 */
#include "audio/transcriber_failure.h"

#include "store/dictation.h"

QString TranscriberFailure::message() const
{
    switch (kind) {
    case Kind::Http:
        // A status of 503, for example, reads "Erreur du service (503)"; the detail string is
        // never shown.
        return QStringLiteral("Erreur du service (") + QString::number(status) + u')';
    case Kind::Empty:
        // The history keeps these words and its row says them again.
        return Dictation::nothingHeardFailure();
    case Kind::LocalFailed:
        return QStringLiteral("Transcription sur l'ordinateur impossible, dictée gardée");
    }
    // Only reached when kind holds a value outside the three enumerators; the result is then an
    // empty string.
    return {};
}

QString ChainFailure::message() const
{
    if (const auto *own = std::get_if<TranscriberFailure>(&cause_))
        return own->message();
    if (const auto *relay = std::get_if<RelayFailure>(&cause_)) {
        // The model status replaces the relay's own sentence only when withModel was called and
        // the relay failure has a local cause.
        if (model_ && relay->cause != RelayFailure::LocalCause::None)
            return audio::local::backendModelText(relay->cause, *model_);
        return relay->message();
    }
    // The two other alternatives were ruled out above, so std::get finds the on-device model's
    // failure.
    return std::get<LocalWhisperFailure>(cause_).message;
}

QString ChainFailure::pillMessage() const
{
    const QString said = message();
    // The on-device model's state rewords some of the relay's causes; those words are said
    // as they are.
    if (const auto *relay = std::get_if<RelayFailure>(&cause_); relay && said == relay->message())
        return relay->pillMessage();
    // Every cause other than the relay, and any reworded relay sentence, is used as message()
    // gives it.
    return said;
}

QString ChainFailure::practiceMessage() const
{
    if (const auto *relay = std::get_if<RelayFailure>(&cause_)) {
        // A local cause is told through message(), which may follow the model's state, framed as
        // "Ça n'a pas marché. …." with a final full stop.
        if (relay->cause != RelayFailure::LocalCause::None)
            return QStringLiteral("Ça n'a pas marché. ") + message() + u'.';
        return relay->practiceMessage();
    }
    const auto *own = std::get_if<TranscriberFailure>(&cause_);
    // A service status from the chain gets the same advice as an offline relay.
    if (own && own->kind == TranscriberFailure::Kind::Http)
        return RelayFailure::offline().practiceMessage();
    return QStringLiteral("Ça n'a pas marché. ") + message() + u'.';
}

bool ChainFailure::isEmpty() const
{
    const auto *own = std::get_if<TranscriberFailure>(&cause_);
    // True only for the chain's own Empty kind; relay or model failures never count as empty.
    return own && own->kind == TranscriberFailure::Kind::Empty;
}

std::optional<TranscriberFailure> ChainFailure::chain() const
{
    if (const auto *own = std::get_if<TranscriberFailure>(&cause_))
        return *own;
    return std::nullopt;
}

std::optional<RelayFailure> ChainFailure::relay() const
{
    if (const auto *relay = std::get_if<RelayFailure>(&cause_))
        return *relay;
    return std::nullopt;
}

std::optional<LocalWhisperFailure> ChainFailure::local() const
{
    if (const auto *local = std::get_if<LocalWhisperFailure>(&cause_))
        return *local;
    return std::nullopt;
}

QString ChainFailure::historyReason() const
{
    const std::optional<RelayFailure> failure = relay();
    if (failure && failure->kind == RelayFailure::Kind::DailyLimit)
        return QStringLiteral("plafond_jour");
    return message();
}

bool ChainFailure::onThisComputer() const
{
    if (const auto *own = std::get_if<TranscriberFailure>(&cause_))
        return own->kind == TranscriberFailure::Kind::LocalFailed;
    if (const auto *relay = std::get_if<RelayFailure>(&cause_))
        return relay->onThisComputer();
    return true; // the on-device model's own failure
}

void ChainFailure::writeInto(Dictation &record) const
{
    record.failure = historyReason();
    // localCause is either true or absent; it is never stored as false.
    record.localCause = onThisComputer() ? std::optional<bool>(true) : std::nullopt;
}
