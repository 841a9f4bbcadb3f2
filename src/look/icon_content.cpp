#include "look/icon_content.h"

#include "look/svg_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <memory>

namespace look {

namespace {

// The largest side of a picture read as an icon. Icon themes hold pictures of 512 pixels at
// most, applications' own rarely more than 1024; one of 2048 still costs only 16 MiB once
// decoded. Qt's own limit, 128 MiB per picture counted at 4 bytes a pixel, lets a 1-bit PNG
// of 5,600 pixels a side through (4 KB, 4 MB once decoded), which then takes 120 MiB and over
// half a second once made a colour picture to be scaled.
constexpr int largestPictureSide = 2048;

// Qt's name of the picture format `bytes` begin as (by its signature), or null for none of
// those an icon file may be: icon themes hold PNG and XPM, desktop entries also name JPEG.
const char *pictureFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (bytes.startsWith("/* XPM */"))
        return "xpm";
    return nullptr;
}

// A reader of `bytes`, through `buffer`, as the picture format they begin as and nothing else,
// once their header has said a size of at most largestPictureSide; none otherwise.
std::unique_ptr<QImageReader> modestPictureReader(const QByteArray &bytes, QBuffer &buffer)
{
    const char *format = pictureFormat(bytes);
    if (!format)
        return nullptr;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return nullptr;
    auto reader = std::make_unique<QImageReader>(&buffer, format);
    // Qt would otherwise try every other reader on bytes its named one refuses.
    reader->setAutoDetectImageFormat(false);
    const QSize size = reader->size();
    if (!size.isValid() || size.isEmpty() || size.width() > largestPictureSide
        || size.height() > largestPictureSide)
        return nullptr;
    return reader;
}

// The picture in `bytes` when modestPictureReader takes it; null otherwise.
QImage modestPicture(const QByteArray &bytes)
{
    QBuffer buffer;
    const std::unique_ptr<QImageReader> reader = modestPictureReader(bytes, buffer);
    return reader ? reader->read() : QImage();
}

// A picture at `side` pixels at most, made smaller in its proportions when it is larger, as
// QIcon draws one; a smaller one keeps its size.
QImage sizedPicture(const QImage &picture, int side)
{
    // Premultiplied, as QIcon's pixmaps hold it: its edges come out the same once scaled.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || (image.width() <= side && image.height() <= side))
        return image;
    return image.scaled(QSize(side, side), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Whether any pixel of `image` (premultiplied) can be seen. An icon with none is no icon: the
// row would show an empty place where the generic icon tells an application.
bool showsAnything(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) > 0)
                return true;
        }
    }
    return false;
}

} // namespace

QImage iconFromContent(const QByteArray &bytes, int side, qint64 maxBytes)
{
    // Anything else may be a drawing: svgImage draws it only when it is one it can trust.
    const QImage image
        = pictureFormat(bytes) ? sizedPicture(modestPicture(bytes), side) : svgImage(bytes, side, maxBytes);
    return image.isNull() || !showsAnything(image) ? QImage() : image;
}

bool isModestPicture(const QByteArray &bytes)
{
    QBuffer buffer;
    return modestPictureReader(bytes, buffer) != nullptr;
}

} // namespace look
