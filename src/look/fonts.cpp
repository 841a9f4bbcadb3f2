#include "look/fonts.h"
#include "look/look_log.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QResource>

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

} // namespace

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
            if (QFontDatabase::addApplicationFontFromData(faceBytes(path)) < 0)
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
