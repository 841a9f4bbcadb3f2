#include "look/fonts.h"
#include "look/look_log.h"
#include "platform/installed_fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>

namespace look {

namespace {

// The system interface's default text size.
constexpr int defaultPixelSize = 13;

// A face's bytes as the program stores them. Registered by path, a face would be copied into
// memory by the font database and once more by FreeType for each face in use; an uncompressed
// resource is handed over in place instead, where it stays for the whole run.
QByteArray faceBytes(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()));
    return resource.uncompressedData();
}

// Where a face's "head" table lies, read from the table directory at the start of the face;
// none when the directory does not name one.
std::optional<std::pair<qint64, qint64>> headSpan(const QByteArray &start)
{
    if (start.size() < 12)
        return std::nullopt;
    const auto *data = reinterpret_cast<const uchar *>(start.constData());
    const qsizetype tables = qFromBigEndian<quint16>(data + 4);
    for (qsizetype i = 0; i < tables && 12 + 16 * (i + 1) <= start.size(); ++i) {
        const uchar *record = data + 12 + 16 * i;
        if (std::memcmp(record, "head", 4) == 0)
            return std::pair<qint64, qint64>(
                qFromBigEndian<quint32>(record + 8), qFromBigEndian<quint32>(record + 12));
    }
    return std::nullopt;
}

// The bytes of a face's "head" table that tell one build of it from another: the font
// revision and the checksum of the whole file. Empty when the face has no readable table.
constexpr qint64 markOffset = 4;
constexpr qint64 markLength = 8;

QByteArray buildMark(const QByteArray &face)
{
    const auto span = headSpan(face);
    if (!span || span->second < markOffset + markLength
        || span->first > face.size() - markOffset - markLength)
        return {};
    return face.mid(span->first + markOffset, markLength);
}

QByteArray buildMarkOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray start = file.read(12);
    if (start.size() < 12)
        return {};
    start += file.read(16 * qint64(qFromBigEndian<quint16>(start.constData() + 4)));
    const auto span = headSpan(start);
    if (!span || span->second < markOffset + markLength || !file.seek(span->first + markOffset))
        return {};
    const QByteArray mark = file.read(markLength);
    return mark.size() == markLength ? mark : QByteArray();
}

} // namespace

bool desktopHasFace(const QByteArray &face)
{
    const QByteArray mark = buildMark(face);
    if (mark.isEmpty())
        return false;
    const QStringList files = platform::installedFontFiles(QString::fromLatin1(fontFamily));
    return std::any_of(
        files.begin(), files.end(), [&mark](const QString &file) { return buildMarkOfFile(file) == mark; });
}

bool installFonts()
{
    if (!qGuiApp)
        return false;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        for (const char *face : {"Regular", "Medium", "SemiBold", "Bold"}) {
            const QString path = QStringLiteral(":/qt/qml/Parlio/Look/resources/fonts/Inter-")
                + QLatin1String(face) + QStringLiteral(".otf");
            const QByteArray bytes = faceBytes(path);
            if (desktopHasFace(bytes))
                continue;
            if (QFontDatabase::addApplicationFontFromData(bytes) < 0)
                qCWarning(lookLog) << "Parlio : police introuvable" << path;
        }
    }
    const QString family = QLatin1String(fontFamily);
    if (!QFontDatabase::families().contains(family))
        return false;
    QFont font(family);
    font.setPixelSize(defaultPixelSize);
    QGuiApplication::setFont(font);
    return true;
}

} // namespace look
