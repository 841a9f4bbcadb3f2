#pragma once

#include "platform/audio_capture.h"

#include <QSet>

#include <functional>

#include <map>
#include <mutex>

namespace fakes {

// Capture sources the test feeds by hand. open() succeeds for the sources listed in
// `working` (none: the default source, also listed by default), and remembers each
// receiver; feed() calls the receivers of the open captures of a source, as the sound
// server's thread would.
class FakeAudioCaptureSources final : public platform::AudioCaptureSources {
public:
    static constexpr quint32 defaultSource = 0xFFFFFFFF;
    // The key of openDefaultOutput()'s captures.
    static constexpr quint32 defaultOutput = 0xFFFFFFFE;

    QSet<quint32> working{defaultSource, defaultOutput};
    std::optional<int> askedRate;
    QList<std::optional<quint32>> opened; // every open() asked, in order
    // Called once a capture of that source is live, before open() returns.
    std::function<void(quint32 source)> onOpen;

    std::unique_ptr<platform::AudioCapture> open(std::optional<quint32> source, Receiver receive) override
    {
        opened.append(source);
        const quint32 key = source.value_or(defaultSource);
        if (!working.contains(key))
            return nullptr;
        int id = 0;
        {
            std::lock_guard lock(state_->mutex);
            id = ++state_->next;
            state_->live.emplace(id, Live{key, std::move(receive)});
        }
        if (onOpen)
            onOpen(key);
        return std::make_unique<Capture>(state_, id);
    }

    std::unique_ptr<platform::AudioCapture> openDefaultOutput(Receiver receive) override
    {
        return open(defaultOutput, std::move(receive));
    }

    void askRate(std::optional<int> rate) override { askedRate = rate; }

    // Sends a stretch to every open capture of `source` (defaultSource for the default).
    // Returns how many captures received it.
    int feed(quint32 source, const std::vector<float> &samples, int channels, int rate,
        qint64 missedFrames = 0, double delay = 0)
    {
        std::lock_guard lock(state_->mutex);
        int reached = 0;
        for (auto &[id, live] : state_->live) {
            if (live.source != source)
                continue;
            live.receive({samples, channels, rate, missedFrames, delay});
            ++reached;
        }
        return reached;
    }

    int openCount() const
    {
        std::lock_guard lock(state_->mutex);
        return int(state_->live.size());
    }

private:
    struct Live {
        quint32 source;
        Receiver receive;
    };
    struct State {
        std::mutex mutex;
        std::map<int, Live> live;
        int next = 0;
    };
    class Capture final : public platform::AudioCapture {
    public:
        Capture(std::shared_ptr<State> state, int id)
            : state_(std::move(state))
            , id_(id)
        {
        }
        ~Capture() override { stop(); }
        void stop() override
        {
            std::lock_guard lock(state_->mutex);
            state_->live.erase(id_);
        }

    private:
        std::shared_ptr<State> state_;
        int id_;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace fakes
