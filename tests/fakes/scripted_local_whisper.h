#pragma once

#include "audio/local_whisper.h"

#include <QList>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <chrono>
#include <deque>

namespace fakes {

// An on-device model whose state, answers, failures and delays the test scripts. Each
// request takes the next queued answer (the last one stays when the queue runs out), waits
// `delay` on the event loop, and is counted.
class ScriptedLocalWhisper final : public LocalWhisper {
public:
    using Text = platform::Outcome<QString, LocalWhisperFailure>;
    using Segments = platform::Outcome<TranscriptSegments, LocalWhisperFailure>;

    explicit ScriptedLocalWhisper(State state = State::Ready)
        : current_(state)
    {
    }

    void setState(State state)
    {
        current_ = state;
        Q_EMIT stateChanged();
    }
    void answerText(Text answer) { texts_.push_back(std::move(answer)); }
    void answerSegments(Segments answer) { segmentAnswers_.push_back(std::move(answer)); }
    static LocalWhisperFailure engineFailure(const QString &message)
    {
        return {LocalWhisperFailure::Kind::Engine, message};
    }

    std::chrono::milliseconds delay{0};
    QString failure; // why the preparation failed, told while the state is failed
    QStringList transcribed; // files given to transcribe()
    QStringList segmented; // files given to segments()
    QList<std::optional<QString>> languages; // languages given to segments()
    QList<bool> background; // background flags given to segments()

    State state() const override { return current_; }
    double fraction() const override { return 0; }
    QString message() const override { return failure; }
    void start() override { }
    void retry() override { }

    QCoro::Task<Text> transcribe(QString file) override
    {
        transcribed << file;
        co_await pause();
        co_return next(texts_, Text(LocalWhisperFailure::notReady()));
    }

    QCoro::Task<Segments> segments(QString file, std::optional<QString> language, bool inBackground) override
    {
        segmented << file;
        languages << language;
        background << inBackground;
        co_await pause();
        co_return next(segmentAnswers_, Segments(LocalWhisperFailure::notReady()));
    }

private:
    QCoro::Task<> pause()
    {
        if (delay.count() > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(delay);
            co_await timer;
        }
    }

    template <typename T> static T next(std::deque<T> &queue, const T &fallback)
    {
        if (queue.empty())
            return fallback;
        if (queue.size() == 1)
            return queue.front();
        T answer(std::move(queue.front()));
        queue.pop_front();
        return answer;
    }

    State current_;
    std::deque<Text> texts_;
    std::deque<Segments> segmentAnswers_;
};

} // namespace fakes
