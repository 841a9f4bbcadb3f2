#pragma once

#include <QString>

// Why a relay request gave no text. Each caller decides what the user sees of it; the
// message is the French sentence the dictation shows.
struct RelayFailure {
    enum class Kind {
        Service, // an HTTP status (or 0) the client cannot use
        NotConnected, // nobody signed in, or the token was not accepted
        DailyLimit, // the user's daily allowance is spent
        Busy, // the relay or its upstream model is overloaded
        TooLong, // the audio or the text is too large to be taken
        Offline, // no answer at all: no network, a time limit, any transport error
        UnreadableAnswer, // a success status whose body holds no text where the text belongs
        OversizedAnswer, // an answer longer than any the relay gives, given up as it arrived
        // This computer's own backend answered: what was asked needs the hosted service's
        // language model, which it does not have. Asking again cannot help.
        HostedOnly,
    };

    // What this computer's own backend said of its on-device model, when it is the cause.
    enum class LocalCause {
        None,
        NoModel, // no model downloaded yet
        ModelLoading, // the model is being loaded for another request
        ModelUnreadable, // the model file could not be loaded
        Busy, // another transcription held the model for the whole wait
        NoAnswer, // no answer in time: the model is too slow for the take
        NotRunning, // the connection was refused: the backend is not running
        EngineFailed, // the speech engine failed on this recording
    };

    Kind kind = Kind::Service;
    // The HTTP status of a Service failure; 0 otherwise.
    int status = 0;
    LocalCause cause = LocalCause::None;

    static RelayFailure service(int status) { return {Kind::Service, status, LocalCause::None}; }
    static RelayFailure notConnected() { return {Kind::NotConnected, 0, LocalCause::None}; }
    static RelayFailure dailyLimit() { return {Kind::DailyLimit, 0, LocalCause::None}; }
    static RelayFailure busy() { return {Kind::Busy, 0, LocalCause::None}; }
    static RelayFailure tooLong() { return {Kind::TooLong, 0, LocalCause::None}; }
    static RelayFailure offline() { return {Kind::Offline, 0, LocalCause::None}; }
    static RelayFailure unreadableAnswer() { return {Kind::UnreadableAnswer, 0, LocalCause::None}; }
    static RelayFailure oversizedAnswer() { return {Kind::OversizedAnswer, 0, LocalCause::None}; }
    static RelayFailure hostedOnly() { return {Kind::HostedOnly, 0, LocalCause::None}; }
    static RelayFailure local(LocalCause cause)
    {
        switch (cause) {
        case LocalCause::Busy:
            return {Kind::Busy, 0, cause};
        case LocalCause::NoAnswer:
        case LocalCause::NotRunning:
            return {Kind::Offline, 0, cause};
        case LocalCause::EngineFailed:
            return {Kind::Service, 500, cause};
        default:
            return {Kind::Service, 503, cause};
        }
    }

    QString message() const;
    // What the pill says on its one line: the message, or for a sentence too long for that
    // line a few words that start with its cause; the history row keeps the message.
    QString pillMessage() const;
    // Whether the cause lies on this computer: its own backend, its model or its engine, which
    // the user can act on, rather than the service or the network.
    bool onThisComputer() const { return cause != LocalCause::None || kind == Kind::HostedOnly; }
    // What the practice take of the tutorial says: what to do about this computer's own
    // backend when it is the cause, what was wrong with an answer that came, else the
    // network's advice.
    QString practiceMessage() const;

    bool operator==(const RelayFailure &) const = default;
};
