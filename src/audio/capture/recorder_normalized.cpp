#include "audio/capture/recorder.h"

#include "platform/audio_file_decoder.h"
#include "platform/m4a_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

// Below this the take is silence, which no gain would turn into words.
constexpr float silentPeak = 0.0005f;
// At or above this the take is loud enough as it is.
constexpr float loudPeak = 0.5f;
constexpr float targetPeak = 0.9f;
// A very quiet take is raised, but not so much that its noise drowns the words.
constexpr float maxGain = 12.0f;

} // namespace

QString Recorder::normalized(const QString &path)
{
    std::optional<platform::FloatAudio> audio = platform::decodeAudioFileFloat(path);
    if (!audio || audio->samples.empty())
        return path;
    float peak = 0;
    for (const float sample : audio->samples)
        peak = std::max(peak, std::abs(sample));
    if (peak <= silentPeak || peak >= loudPeak)
        return path;
    const float gain = std::min(targetPeak / peak, maxGain);
    for (float &sample : audio->samples)
        sample *= gain;

    QString target = QFileInfo(path).absolutePath() + QStringLiteral("/parlio-fort.m4a");
    QFile::remove(target);
    std::unique_ptr<platform::M4aWriter> writer
        = platform::M4aWriter::create(target, audio->rate, audio->channels);
    if (!writer)
        return path;
    const qsizetype frames = qsizetype(audio->samples.size()) / audio->channels;
    if (!writer->write(audio->samples.data(), frames) || !writer->finish()) {
        QFile::remove(target);
        return path;
    }
    return target;
}

QCoro::Task<QString> Recorder::normalizedElsewhere(QString path)
{
    const QFuture<QString> making = QtConcurrent::run(&Recorder::normalized, path);
    const QString made = co_await making;
    co_return made;
}

} // namespace audio
