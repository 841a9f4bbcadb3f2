#pragma once

#include "audio/local/engine.h"

#include <QMutex>
#include <QMutexLocker>

#include <functional>
#include <vector>

namespace fakes {

// Encodes every UTF-16 code unit as its own id, so a test can predict the tokens of a text.
class FakeTokenizer final : public audio::local::Tokenizer {
public:
    int firstSpecial = 50257;

    QList<int> encode(const QString &text) const override
    {
        QList<int> ids;
        for (const QChar c : text)
            ids.append(c.unicode());
        return ids;
    }
    int firstSpecialToken() const override { return firstSpecial; }
};

// An engine that answers what the test scripted and records what it was asked. Its calls run
// on LocalWhisper's worker thread; `during` (optional) runs there too, before the answer, so a
// test can hold a transcription open.
class FakeSpeechEngine final : public audio::local::Engine {
public:
    struct Call {
        qsizetype samples = 0;
        audio::local::DecodingOptions options;
    };

    FakeTokenizer tokens;
    bool hasTokenizer = true;
    int maxContext = 224;
    platform::Outcome<QList<audio::local::EngineResult>, audio::local::EngineFailure> answer
        = QList<audio::local::EngineResult>{};
    std::function<void(const Call &)> during;

    const audio::local::Tokenizer *tokenizer() const override { return hasTokenizer ? &tokens : nullptr; }
    int maxTokenContext() const override { return maxContext; }

    platform::Outcome<QList<audio::local::EngineResult>, audio::local::EngineFailure> transcribe(
        std::span<const float> samples, const audio::local::DecodingOptions &options,
        std::stop_token) override
    {
        const Call call{qsizetype(samples.size()), options};
        {
            QMutexLocker guard(&lock_);
            calls_.push_back(call);
        }
        if (during)
            during(call);
        return answer;
    }

    std::vector<Call> calls() const
    {
        QMutexLocker guard(&lock_);
        return calls_;
    }

private:
    mutable QMutex lock_;
    std::vector<Call> calls_;
};

// A loader that hands out one engine (or a failure) and counts the files it was asked to load.
// `during` runs on the worker thread before the answer.
class FakeEngineLoader final : public audio::local::EngineLoader {
public:
    std::shared_ptr<FakeSpeechEngine> engine = std::make_shared<FakeSpeechEngine>();
    std::optional<QString> failure;
    bool runs = true;
    std::function<void(const QString &)> during;

    bool runsHere() const override { return runs; }

    platform::Outcome<std::shared_ptr<audio::local::Engine>, audio::local::EngineFailure> load(
        const QString &modelFile, std::stop_token) override
    {
        {
            QMutexLocker guard(&lock_);
            files_.append(modelFile);
        }
        if (during)
            during(modelFile);
        if (failure)
            return audio::local::EngineFailure{*failure};
        return std::shared_ptr<audio::local::Engine>(engine);
    }

    QStringList files() const
    {
        QMutexLocker guard(&lock_);
        return files_;
    }

private:
    mutable QMutex lock_;
    QStringList files_;
};

} // namespace fakes
