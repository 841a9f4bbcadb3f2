#pragma once

#include <QString>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>

namespace localbackend {

// Slows down password guessing without ever keeping the right password waiting long. Attempts
// are counted per source (the local user whose process calls): each source has one attempt
// under way at a time, a further one at that moment being refused at once, and after a wrong
// password its next attempt may not start before a pause has passed since the wrong one
// started. Guessing is thus held to one password per pause and source, while one source's
// guesses never delay another's attempts, and the right password, even after any number of
// wrong ones, starts at most one pause after the last wrong one did (the pause runs while the
// wrong password is being checked).
class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;

    explicit SignInThrottle(std::chrono::milliseconds pause);

    // One attempt's turn; it ends when destroyed.
    class Turn {
    public:
        Turn(SignInThrottle &throttle, QString source, Clock::time_point started);
        ~Turn();
        Turn(Turn &&other) noexcept;
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        Turn &operator=(Turn &&) = delete;
        // The password was wrong: the source's next attempt waits out the pause.
        void wrong();

    private:
        SignInThrottle *throttle_;
        QString source_;
        Clock::time_point started_;
    };

    // The attempt's turn, after waiting out its source's pause (never longer); none when
    // another attempt of the same source is under way.
    std::optional<Turn> enter(const QString &source);

private:
    struct Source {
        bool busy = false;
        Clock::time_point nextAttempt;
    };
    std::chrono::milliseconds pause_;
    std::mutex lock_;
    std::map<QString, Source> sources_;
};

} // namespace localbackend
