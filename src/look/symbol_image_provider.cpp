#include "look/symbol_image_provider.h"

#include "look/svg_image.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace look {

namespace {
constexpr int defaultPixels = 16;
}

SymbolImageProvider::SymbolImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QString SymbolImageProvider::resourcePath(const QString &name)
{
    // Names are the dotted symbol names; anything else could climb out of the folder.
    static const QRegularExpression valid(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9]+)*$"));
    if (!valid.match(name).hasMatch())
        return {};
    const QString path
        = QStringLiteral(":/qt/qml/Parlio/Look/resources/symbols/") + name + QStringLiteral(".svg");
    return QFile::exists(path) ? path : QString();
}

QImage SymbolImageProvider::render(const QString &name, int pixels, const QColor &color)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QString path = resourcePath(name);
    if (path.isEmpty())
        return image;
    QSvgRenderer svg(path);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSvg(painter, svg, QRectF(0, 0, pixels, pixels));
    // Keep the drawn coverage, replace its colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

QImage SymbolImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype question = id.indexOf(u'?');
    const QString name = id.left(question);
    QColor color(Qt::black);
    if (question >= 0) {
        const QString hex = QUrlQuery(id.mid(question + 1)).queryItemValue(QStringLiteral("color"));
        const QColor parsed(u'#' + hex);
        if (parsed.isValid())
            color = parsed;
    }
    const int requested = qMax(requestedSize.width(), requestedSize.height());
    QImage image = render(name, requested > 0 ? requested : defaultPixels, color);
    if (size)
        *size = image.size();
    return image;
}

} // namespace look
