#include "audio_files.h"

#include "platform/wav_pcm.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>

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
    const QByteArray wav = platform::wavPcmFile({rate, 1, QByteArray(frames * 2, '\0')});
    return writeFile(name, wav);
}

QByteArray golden(const QString &name)
{
    QFile file(QStringLiteral(PARLIO_AUDIO_GOLDEN_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(missing golden file)");
    return file.readAll();
}

} // namespace test_audio
