#include "store/file_bytes.h"

#include <QFile>
#include <QStringDecoder>

namespace store {

std::optional<QByteArray> fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QByteArray badBytesReplaced(const QByteArray &bytes)
{
    if (bytes.isValidUtf8())
        return bytes;
    // A byte order mark at the start is kept as it was, as any other character.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(bytes);
    return text.toUtf8();
}

} // namespace store
