/*
 * Builds audio fixtures for the relay tests in the temporary home directory, and reads expected
 * outputs from the golden directory. writeWav builds its bytes in memory and saves them through
 * writeFile. writeM4a instead encodes a generated tone straight to its path through the platform
 * encoder. Every writer returns an empty string on any failure, so a caller can test the returned
 * path.
 */
#include "audio_files.h"

#include "platform/m4a_writer.h"
#include "platform/wav_pcm.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <vector>

namespace test_audio {

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(test_support::tempHome()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QString writeWav(const QString &name, qsizetype frames, int rate)
{
    // Each 16-bit mono frame takes two bytes. For example, 16000 frames become 32000 zero bytes,
    // which is one second of silence at the default rate.
    const QByteArray wav = platform::wavPcmFile({rate, 1, QByteArray(frames * 2, '\0')});
    return writeFile(name, wav);
}

QString writeM4a(const QString &name, qsizetype frames, int rate)
{
    const QString path = QDir(test_support::tempHome()).filePath(name);
    const std::unique_ptr<platform::M4aWriter> writer = platform::M4aWriter::create(path, rate, 1);
    if (!writer)
        return {};
    std::vector<float> tone(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.1F * static_cast<float>(std::sin(2 * M_PI * 440.0 * double(i) / rate));
    if (!writer->write(tone.data(), frames) || !writer->finish())
        return {};
    return path;
}

QByteArray golden(const QString &name)
{
    QFile file(QStringLiteral(PARLIO_AUDIO_GOLDEN_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(missing golden file)");
    return file.readAll();
}

} // namespace test_audio
