#pragma once

#include "audio/local/engine.h"
#include "loopback_http/http_exchange.h"
#include "platform/clock.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace localbackend {

// The backend Parlio talks to when no hosted one is configured, on 127.0.0.1 only: the
// authentication endpoints for one local account, the two statistics procedures and the relay
// function, whose audio requests the on-device engine transcribes. Text requests (clean-up,
// translation, voice commands, the learner) need a language model that only the hosted
// service has: they are refused with the text sent back unchanged.
class LocalBackend {
public:
    struct Options {
        // Where the account, the sessions and the statistics are kept (created 0700).
        QString dataDir;
        // The whisper.cpp model file of the on-device engine; empty when there is none.
        QString modelFile;
        // 0 takes a free port.
        quint16 port = 0;
        // The engine's loader (the real one by default).
        std::shared_ptr<audio::local::EngineLoader> loader;
        // With no model file: asked again at each transcription until it names one, since
        // Parlio may download the on-device model while the backend runs.
        std::function<QString()> findModel;
        // The wall clock of the tokens' lifetimes and the rows' dates; it must outlive the
        // backend and may be read from any thread.
        const platform::Clock *clock = &platform::Clock::system();
        // After a wrong password, the next sign-in attempt from the same source starts no sooner
        // than this after the wrong one started.
        std::chrono::milliseconds wrongPasswordPause{1000};
        // Who a sign-in attempt comes from; by default the local user whose process holds the
        // other end of the connection.
        std::function<QString(const loopback_http::HttpRequest &)> signInSource;
    };

    explicit LocalBackend(Options options);
    ~LocalBackend();
    LocalBackend(const LocalBackend &) = delete;
    LocalBackend &operator=(const LocalBackend &) = delete;

    // Binds and starts serving; false when the data folder or the port cannot be had.
    bool start();
    void stop();
    void waitUntilStopped();
    quint16 port() const;

    // Answers one request (what the server calls, on its threads).
    loopback_http::HttpAnswer answer(const loopback_http::HttpRequest &request);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace localbackend
