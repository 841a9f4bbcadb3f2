#include "audio_files.h"

#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace test_audio {

namespace {

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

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
    const auto dataSize = static_cast<quint32>(frames * 2);
    QByteArray wav("RIFF");
    put32(wav, 36 + dataSize);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1); // PCM
    put16(wav, 1); // mono
    put32(wav, static_cast<quint32>(rate));
    put32(wav, static_cast<quint32>(rate * 2));
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, dataSize);
    wav += QByteArray(dataSize, '\0');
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
