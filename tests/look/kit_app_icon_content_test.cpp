#include "look/app_icon_cache.h"

#include "fakes/fake_app_icon_lookup.h"
#include "support/peak_memory.h"
#include "support/temp_home.h"
#include "support/watched_fifo.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QUuid>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// A drawing of a 64-pixel square of `fill`, with `inside` drawn over it.
QByteArray squareDrawing(const char *fill, const QByteArray &inside = {})
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
           R"(width="64" height="64"><rect width="64" height="64" fill=")"
        + QByteArray(fill) + R"("/>)" + inside + "</svg>";
}

// A picture of the drawing's size, found at `address` (by the attribute `attribute`).
QByteArray pictureAt(const QByteArray &address, const char *attribute = "xlink:href")
{
    return R"(<image width="64" height="64" )" + QByteArray(attribute) + "=\"" + address + "\"/>";
}

// `image` as the bytes of a file of `format`, compressed as Qt does by default (a PNG's "quality"
// is its compression, none at 100) but for a JPEG, kept close to its colours.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, qstrcmp(format, "jpeg") == 0 ? 100 : -1)) << format;
    return bytes;
}

QByteArray filledPicture(QColor color, const char *format)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(color);
    return encoded(image, format);
}

// A black PNG of 5,600 pixels a side in 4 KB: 1 bit a pixel, 4 MB once decoded, within what Qt
// decodes, and 120 MiB once made a colour picture.
QByteArray hugePicture()
{
    QImage image(5600, 5600, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(0);
    return encoded(image, "png");
}

// `head`, then `fill` repeated `times` times, then `tail`, gzip-compressed: a few hundred
// kilobytes that inflate to as many megabytes as `times`, for a `fill` of a megabyte.
QByteArray gzipOf(const QByteArray &head, const QByteArray &fill, int times, const QByteArray &tail)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 1, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out;
    std::vector<char> chunk(1 << 16);
    const auto feed = [&](const QByteArray &in, int flush) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        stream.avail_in = uInt(in.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
            stream.avail_out = uInt(chunk.size());
            deflate(&stream, flush);
            out.append(chunk.data(), qsizetype(chunk.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    for (int i = 0; i < times; ++i)
        feed(fill, Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

QByteArray inBase64(const QByteArray &picture, const char *type)
{
    return "data:" + QByteArray(type) + ";base64," + picture.toBase64();
}

bool closeColour(QColor seen, QColor expected)
{
    // A JPEG comes back within a few steps of its colours.
    return std::abs(seen.red() - expected.red()) <= 8 && std::abs(seen.green() - expected.green()) <= 8
        && std::abs(seen.blue() - expected.blue()) <= 8 && seen.alpha() == 255;
}

// What an icon file holds is told from its bytes, not its name: a desktop entry or an icon
// theme may name anything ".png". A drawing so named meets every check a ".svg" one meets,
// the pictures it draws included: none opens a file (a FIFO there would hold the window for
// good) or is inflated or decoded past an icon's size (a few hundred kilobytes held the
// window for tens of seconds and took gigabytes). A picture is drawn whatever its name says,
// and what is none of the icon formats, or comes out with nothing to see, shows the generic
// application icon. Refusing costs no more memory than a refused answer.
TEST(AppIconContentTest, AnIconFileIsReadAsWhatItHoldsWhateverItsName)
{
    auto owned = std::make_unique<fakes::FakeAppIconLookup>();
    fakes::FakeAppIconLookup &lookup = *owned;
    platform::AppIconLookup::install(std::move(owned));
    const QString home = test_support::tempHome();
    std::vector<std::unique_ptr<test_support::WatchedFifo>> fifos;
    const auto fifoAt = [&](const QString &name) {
        const QString path = home + u'/' + name;
        fifos.push_back(std::make_unique<test_support::WatchedFifo>(path));
        EXPECT_TRUE(fifos.back()->made()) << path.toStdString();
        return QFile::encodeName(path);
    };
    const auto fileOf = [&](const QString &name, const QByteArray &bytes) {
        QFile file(home + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray blue = filledPicture(Qt::blue, "png");
    const QString bluePath = fileOf(QStringLiteral("blue.png"), blue);
    const QByteArray xpm = "/* XPM */\nstatic char *green[] = {\n\"4 4 1 1\",\n\"g c #00FF00\",\n"
                           "\"gggg\",\n\"gggg\",\n\"gggg\",\n\"gggg\"};\n";
    const QByteArray huge = hugePicture();
    const QByteArray fifoPictured = squareDrawing("#f00", pictureAt(fifoAt(QStringLiteral("a.png"))));

    const QString unknown = QStringLiteral("/apps/unknown-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".desktop");
    lookup.answers[unknown] = {QStringLiteral("no-such-icon-anywhere"), QString()};
    const QImage generic = look::AppIconCache::icon(unknown);
    ASSERT_FALSE(generic.isNull());

    const struct {
        const char *what;
        const char *name;
        QByteArray bytes;
        std::optional<QColor> drawn; // none: no icon of its own
    } cases[] = {
        {"a PNG named .svg", "png.svg", blue, QColor(Qt::blue)},
        {"an XPM named .png", "xpm.png", xpm, QColor(Qt::green)},
        {"a JPEG named .png", "jpeg.png", filledPicture(Qt::red, "jpeg"), QColor(Qt::red)},
        {"a drawing named .png", "drawing.png", squareDrawing("#0f0"), QColor(Qt::green)},
        {"a drawing holding its picture, named .png", "holding.png",
            squareDrawing("#f00", pictureAt(inBase64(blue, "image/png"))), QColor(Qt::blue)},
        {"a drawing named .png whose picture is a FIFO", "fifo-pictured.png", fifoPictured, std::nullopt},
        {"a drawing named .png whose picture is a file, in SVG 2's href", "href.png",
            squareDrawing("#f00", pictureAt(QFile::encodeName(bluePath), "href")), std::nullopt},
        {"a drawing whose inline picture is a drawing whose picture is a FIFO", "nested.svg",
            squareDrawing("#f00", pictureAt(inBase64(fifoPictured, "image/png"))), std::nullopt},
        {"a compressed drawing named .png inflating to 64 MiB", "bomb.png",
            gzipOf(
                squareDrawing("#0f0").replace("</svg>", "<!--"), QByteArray(1 << 20, 'x'), 64, "--></svg>"),
            std::nullopt},
        {"a PNG of 5,600 pixels a side", "huge.png", huge, std::nullopt},
        {"a drawing whose inline picture is 5,600 pixels a side", "huge-inside.svg",
            squareDrawing("#f00", pictureAt(inBase64(huge, "image/png"))), std::nullopt},
        {"text named .png", "text.png", "Ceci n'est pas une image.\n", std::nullopt},
        {"a drawing with nothing to see", "empty.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"/>)", std::nullopt},
    };
    for (const auto &c : cases) {
        const QString app = QStringLiteral("/apps/") + QString::fromUtf8(c.name) + u'-'
            + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".desktop");
        lookup.answers[app] = {QString(), fileOf(QString::fromUtf8(c.name), c.bytes)};
        QImage own;
        const std::optional<qint64> growth
            = test_support::PeakMemory::growthWhile([&] { own = look::AppIconCache::ownIcon(app); });
        const QImage shown = look::AppIconCache::icon(app);
        if (c.drawn) {
            EXPECT_FALSE(own.isNull()) << c.what;
            const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
            EXPECT_TRUE(closeColour(middle, *c.drawn)) << c.what << ": " << middle.name().toStdString();
        } else {
            EXPECT_TRUE(own.isNull()) << c.what;
            EXPECT_EQ(shown, generic) << c.what;
            test_support::expectRefusedAnswerHeldLittle(growth, c.what);
        }
    }
    for (const auto &fifo : fifos)
        EXPECT_FALSE(fifo->opened());
}

} // namespace
