#include "look/fonts.h"
#include "look/look_log.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>

namespace look {

namespace {

// The system interface's default text size.
constexpr int defaultPixelSize = 13;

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
            if (QFontDatabase::addApplicationFont(path) < 0)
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
