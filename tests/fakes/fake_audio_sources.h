#pragma once

#include "platform/audio_sources.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace fakes {

// A sound server whose sources and default source the test sets, counting the questions.
class FakeAudioSources final : public platform::AudioSources {
public:
    QList<platform::AudioSource> list;
    std::optional<QString> defaultName;
    int listCalls = 0;
    int fetchCalls = 0;

    QList<platform::AudioSource> sources() override
    {
        ++listCalls;
        return list;
    }
    std::optional<QString> defaultSourceName() override { return defaultName; }
    // Answers later on the event loop, as the real server does, with what is set by then.
    void fetch(std::function<void(platform::AudioSourceList)> done) override
    {
        ++fetchCalls;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, done] {
                done({list, defaultName});
            },
            Qt::QueuedConnection);
    }

    // A microphone (two channels unless told) with the given persistent name and label.
    static platform::AudioSource mic(quint32 index, const QString &name, const QString &description,
        platform::AudioTransport transport = platform::AudioTransport::Usb, int channels = 2)
    {
        return {index, name, description, transport, channels, false, 0};
    }
    static platform::AudioSource monitorOf(quint32 index, const QString &sink)
    {
        return {index, sink + QStringLiteral(".monitor"), QStringLiteral("Monitor of ") + sink,
            platform::AudioTransport::Unknown, 2, true, 0};
    }
};

} // namespace fakes
