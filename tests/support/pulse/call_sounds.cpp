#include "support/pulse/call_sounds.h"

#include "platform/audio_range_reader.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace test_support {

CallSounds::CallSounds(double seconds)
{
    pulse_ = std::make_unique<PrivatePulse>(QStringList{PrivatePulse::pipeSource(
        dir_.path(), micName(), 16000, 1, QStringLiteral("device.description=Micro"))});
    if (!pulse_->running()) {
        error_ = pulse_->error();
        return;
    }
    pulse_->pactl({QStringLiteral("set-default-source"), micName()});
    speaking_ = std::make_unique<PipeWriter>(
        PrivatePulse::fifoPath(dir_.path(), micName()), s16le(tone(seconds, 16000, 300)), 16000 * 2);
    const QString raw = dir_.filePath(QStringLiteral("participant.raw"));
    QFile file(raw);
    if (!file.open(QIODevice::WriteOnly) || file.write(s16le(tone(seconds, 48000, 440))) < 0) {
        error_ = QStringLiteral("the participant's sound could not be written: ") + raw;
        return;
    }
    file.close();
    participant_.start(QStringLiteral("pacat"),
        {QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=48000"), QStringLiteral("--channels=1"),
            QStringLiteral("--device=") + PrivatePulse::outputSink(), raw});
    if (!participant_.waitForStarted())
        error_ = QStringLiteral("pacat did not start: ") + participant_.errorString();
}

CallSounds::~CallSounds()
{
    if (participant_.state() != QProcess::NotRunning) {
        participant_.kill();
        participant_.waitForFinished();
    }
    if (speaking_)
        speaking_->stop();
}

RenamedRecorder::RenamedRecorder(const QString &name, const QString &source)
    : path_(dir_.filePath(name))
{
    QFile::copy(QStringLiteral("/usr/bin/parec"), path_);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(
        path_, {QStringLiteral("--record"), QStringLiteral("-d"), source, QStringLiteral("--raw")});
    process_.waitForStarted();
}

RenamedRecorder::~RenamedRecorder()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}

std::vector<float> tone(double seconds, int rate, double hz)
{
    std::vector<float> samples(size_t(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.4f * float(std::sin(2 * M_PI * hz * double(i) / rate));
    return samples;
}

Heard heardIn(const QString &path)
{
    Heard heard;
    std::unique_ptr<platform::AudioRangeReader> reader = platform::AudioRangeReader::open(path);
    if (!reader)
        return heard;
    std::vector<float> block(4096 * size_t(reader->channels()));
    qint64 frames = 0;
    for (;;) {
        const qint64 got = reader->read(block.data(), 4096);
        if (got <= 0)
            break;
        frames += got;
        for (qint64 i = 0; i < got * reader->channels(); ++i)
            heard.peak = std::max(heard.peak, std::abs(block[size_t(i)]));
    }
    heard.seconds = double(frames) / reader->rate();
    return heard;
}

} // namespace test_support
