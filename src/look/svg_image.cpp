#include "look/svg_image.h"

#include "look/icon_content.h"

#include <QByteArray>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <optional>
#include <utility>

#include <zlib.h>

namespace look {

void drawSvg(QPainter &painter, QSvgRenderer &svg, const QRectF &target)
{
    // The caller's painter keeps its own font.
    painter.save();
    QFont font = painter.font();
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0 && painter.device()) {
        font.setPointSizeF(font.pixelSize() * 72.0 / painter.device()->logicalDpiY());
        painter.setFont(font);
    }
    svg.render(&painter, target);
    painter.restore();
}

namespace {

// The drawing as written: a gzip-compressed one (".svgz") inflated, up to `maxBytes`; nothing
// when it would be larger or is damaged. Qt would inflate it without a limit.
std::optional<QByteArray> uncompressed(const QByteArray &svg, qint64 maxBytes)
{
    if (!svg.startsWith("\x1f\x8b"))
        return svg.size() <= maxBytes ? std::optional(svg) : std::nullopt;
    z_stream stream{};
    // 16 + the largest window: a gzip header and trailer around the deflated data.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray out;
    char chunk[16384];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(svg.constData()));
    stream.avail_in = uInt(svg.size());
    int status = Z_OK;
    while (status == Z_OK && out.size() <= maxBytes) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && out.size() <= maxBytes ? std::optional(out) : std::nullopt;
}

// A name as written, prefix or not ("image", "svg:image").
bool isNamed(QStringView qualified, QStringView local)
{
    return qualified == local
        || (qualified.endsWith(local) && qualified.chopped(local.size()).endsWith(u':'));
}

// Whether an <image>'s address holds its picture and that picture is one Qt reads safely. Qt
// decodes the bytes after the address's last "base64," whatever the address says they are,
// and guesses their format: a drawing there would be drawn with none of these checks, its own
// pictures' files opened and, compressed, inflated without limit. Only an address in base64
// ("data:…;base64,") of a modest picture is trusted; Qt opens any other by its name, as it
// is, whatever it is (a FIFO there would hold the window for good), or may come to.
bool holdsModestPicture(QStringView address)
{
    const QStringView written = address.trimmed();
    const QLatin1StringView marker("base64,");
    const qsizetype start = written.lastIndexOf(marker);
    return written.startsWith(u"data:") && start >= 0
        && isModestPicture(QByteArray::fromBase64(written.sliced(start + marker.size()).toLatin1()));
}

// Whether `svg` is an SVG drawing (its first element an <svg>) that holds all it draws: every
// <image> of it carries a modest picture. Qt SVG 6.4 opens a file for <image> alone (its
// "xlink:href"; later versions also read SVG 2's "href", so both are looked at), neither for
// <use>, nor for a style's url() or @import, nor for fonts, filters or entities. Read as Qt
// reads it, prefixes as written; a drawing this reading cannot finish is not trusted either.
bool selfContainedDrawing(const QByteArray &svg)
{
    QXmlStreamReader xml(svg);
    xml.setNamespaceProcessing(false);
    bool rooted = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!std::exchange(rooted, true) && !isNamed(xml.name(), u"svg"))
            return false;
        if (!isNamed(xml.name(), u"image"))
            continue;
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            if (isNamed(attribute.name(), u"href") && !holdsModestPicture(attribute.value()))
                return false;
        }
    }
    return rooted && !xml.hasError();
}

} // namespace

QImage svgImage(const QByteArray &svgBytes, int side, qint64 maxBytes)
{
    const std::optional<QByteArray> written = uncompressed(svgBytes, maxBytes);
    if (!written || !selfContainedDrawing(*written))
        return {};
    QSvgRenderer svg(*written);
    if (!svg.isValid())
        return {};
    QSize size = svg.defaultSize();
    if (size.isEmpty())
        return {};
    size.scale(side, side, Qt::KeepAspectRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawSvg(painter, svg, QRectF(image.rect()));
    return image;
}

} // namespace look
