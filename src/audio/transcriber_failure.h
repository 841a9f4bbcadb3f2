#pragma once

#include "audio/local/model_status.h"
#include "audio/local_whisper.h"
#include "audio/relay/relay_failure.h"

#include <QString>

#include <optional>
#include <variant>

struct Dictation;

// The transcription chain's own failures.
struct TranscriberFailure {
    enum class Kind {
        Http, // a caller's service status; the detail is not shown
        Empty, // nothing usable was heard
        LocalFailed, // the on-device transcription failed and nothing was sent online
    };

    Kind kind = Kind::Empty;
    int status = 0;
    QString detail;

    static TranscriberFailure http(int status, QString detail)
    {
        return {Kind::Http, status, std::move(detail)};
    }
    static TranscriberFailure empty() { return {Kind::Empty, 0, {}}; }
    static TranscriberFailure localFailed() { return {Kind::LocalFailed, 0, {}}; }

    QString message() const;

    bool operator==(const TranscriberFailure &) const = default;
};

// Why a transcription gave no text: the chain's own failure, the relay's failure passed on
// unchanged, or the on-device model's failure when it was the last engine tried.
class ChainFailure {
public:
    using Cause = std::variant<TranscriberFailure, RelayFailure, LocalWhisperFailure>;

    ChainFailure(TranscriberFailure failure)
        : cause_(std::move(failure))
    {
    }
    ChainFailure(RelayFailure failure)
        : cause_(failure)
    {
    }
    ChainFailure(LocalWhisperFailure failure)
        : cause_(std::move(failure))
    {
    }

    const Cause &cause() const { return cause_; }
    // The same failure, told with where the on-device model stood when it happened: a
    // failure of this computer's own backend for want of a model then says what the model
    // is doing rather than which switch to turn on.
    ChainFailure withModel(audio::local::ModelStatus model) const
    {
        ChainFailure told = *this;
        told.model_ = std::move(model);
        return told;
    }
    // The sentence the user reads.
    QString message() const;
    // What the pill says: the message, in the relay's shorter words where the message is the
    // relay's own sentence and the relay has them (RelayFailure::pillMessage).
    QString pillMessage() const;
    // What the tutorial's practice take says: the cause when it lies on this computer (its
    // backend or its model), else the advice to check the network.
    QString practiceMessage() const;
    // What a failed history entry keeps: "plafond_jour" for the relay's daily limit, which
    // the history explains in its own words, else the sentence the user read.
    QString historyReason() const;
    // Whether the cause lies on this computer: the on-device model or engine, or this
    // computer's own backend; not the service, the network, the account or an empty take.
    bool onThisComputer() const;
    // Puts in a failed history entry what it keeps of this failure: the reason above, and
    // whether the cause lies on this computer, so that its row says the cause again.
    void writeInto(Dictation &record) const;

    // "Rien entendu": an empty take rather than a service failure.
    bool isEmpty() const;
    std::optional<TranscriberFailure> chain() const;
    std::optional<RelayFailure> relay() const;
    std::optional<LocalWhisperFailure> local() const;

private:
    Cause cause_;
    std::optional<audio::local::ModelStatus> model_;
};
