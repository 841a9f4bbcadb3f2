#include "look/app_icon_cache.h"

#include "fakes/fake_app_icon_lookup.h"
#include "look/fonts.h"
#include "support/log_lines.h"
#include "support/temp_home.h"
#include "support/watched_fifo.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QUuid>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The cache lives for the whole run and is never emptied, so each test asks about paths
// no other test uses.
QString uniquePath(const char *name)
{
    return QStringLiteral("/apps/") + QString::fromUtf8(name) + u'-'
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".desktop");
}

class AppIconCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<fakes::FakeAppIconLookup>();
        lookup = owned.get();
        platform::AppIconLookup::install(std::move(owned));
    }

    // A 64 × 64 icon file that an application's entry could name.
    QString writeIcon(QColor color)
    {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(color);
        const QString file = test_support::tempHome() + QStringLiteral("/icon-") + color.name().mid(1)
            + QStringLiteral(".png");
        EXPECT_TRUE(image.save(file));
        return file;
    }

    fakes::FakeAppIconLookup *lookup = nullptr;
};

TEST_F(AppIconCacheTest, ThePlatformIsAskedOncePerPath)
{
    const QString editor = uniquePath("editor");
    const QString mail = uniquePath("mail");
    lookup->answers[editor] = {QString(), writeIcon(Qt::blue)};
    const int before = look::AppIconCache::size();

    const QImage first = look::AppIconCache::icon(editor);
    const QImage again = look::AppIconCache::icon(editor);
    look::AppIconCache::icon(mail);
    look::AppIconCache::icon(editor);

    EXPECT_EQ(lookup->requestsFor(editor), 1);
    EXPECT_EQ(lookup->requestsFor(mail), 1);
    EXPECT_EQ(look::AppIconCache::size(), before + 2);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first, again);
    EXPECT_EQ(first.pixelColor(first.width() / 2, first.height() / 2), QColor(Qt::blue));
}

TEST_F(AppIconCacheTest, TheFirstIconStaysForTheWholeRun)
{
    const QString app = uniquePath("app");
    lookup->answers[app] = {QString(), writeIcon(Qt::red)};
    const QImage first = look::AppIconCache::icon(app);
    lookup->answers[app] = {QString(), writeIcon(Qt::green)};
    const QImage later = look::AppIconCache::icon(app);
    EXPECT_EQ(later.pixelColor(10, 10), QColor(Qt::red));
}

TEST_F(AppIconCacheTest, AnApplicationWithoutIconShowsTheGenericApplicationIcon)
{
    const QString unknown = uniquePath("unknown");
    lookup->answers[unknown] = {QStringLiteral("no-such-icon-anywhere"), QString()};
    const QImage image = look::AppIconCache::icon(unknown);
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(look::AppIconCache::ownIcon(unknown).isNull()) << "no icon of its own";
    EXPECT_EQ(lookup->requestsFor(unknown), 1);
}

// An icon whose letter takes its size from the span around it, as drawing programs write
// text; the <text> element itself has none.
const QByteArray letteredIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128">
<text x="12" y="110" fill="#000"><tspan style="font-size:110px">H</tspan></text>
</svg>)";

// The share of the image that holds ink.
double inkShare(const QImage &image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
    }
    return double(inked) / (image.width() * image.height());
}

// With the program's own application font (Inter at a size in pixels), an icon drawing whose
// letter is sized on a span shows the letter, whether the desktop entry names the file or the
// icon theme holds it, and Qt is never asked for a font of a negative size on the way.
TEST_F(AppIconCacheTest, AnSvgIconShowsItsLettersWithTheProgramsFont)
{
    ASSERT_TRUE(look::installFonts());
    const QString icons = test_support::tempHome() + QStringLiteral("/icons");
    const QString themed = QStringLiteral("lettered-") + QUuid::createUuid().toString(QUuid::Id128);
    const QString drawn = icons + QStringLiteral("/hicolor/scalable/apps/") + themed + QStringLiteral(".svg");
    const QString given = icons + QStringLiteral("/given.svg");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(drawn).path()));
    for (const QString &file : {drawn, given}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(letteredIcon);
    }
    // The theme's folder first: its hicolor is the one searched, whatever else the desktop has.
    QFile index(icons + QStringLiteral("/hicolor/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n"
                "[scalable/apps]\nSize=128\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    index.close();
    const QStringList searchedBefore = QIcon::themeSearchPaths();
    // Put back whatever the test ends with, a failure included.
    const auto putBack = qScopeGuard([searchedBefore] { QIcon::setThemeSearchPaths(searchedBefore); });
    QIcon::setThemeSearchPaths(QStringList{icons} + searchedBefore);

    struct Case {
        const char *what;
        platform::AppIconSource source;
    };
    const Case cases[] = {
        {"named by its file", {QString(), given}},
        {"found in the icon theme", {themed, QString()}},
    };
    for (const Case &c : cases) {
        const QString app = uniquePath(c.what);
        lookup->answers[app] = c.source;
        test_support::LogLines qtLines("default");
        const QImage image = look::AppIconCache::ownIcon(app);
        ASSERT_FALSE(image.isNull()) << c.what;
        EXPECT_GT(inkShare(image), 0.08) << c.what << ": the letter is drawn";
        for (const QString &line : qtLines.lines())
            EXPECT_FALSE(line.contains(QStringLiteral("Pixel size"))) << c.what << ": " << line.toStdString();
    }
}

// What a desktop entry or the icon theme names as an icon file may be no picture at all: a
// FIFO (which would hold the window for good), a link to one, a drawing of megabytes (which
// held it for seconds), compressed or not, a drawing whose picture is such a file. None is
// opened or read: the row shows the generic application icon. Links to pictures, which icon
// themes are full of, are followed, and compressed drawings are drawn.
TEST_F(AppIconCacheTest, IconFileNotRegularOrTooLargeShowsTheGenericIcon)
{
    const QString home = test_support::tempHome();
    const QString icons = home + QStringLiteral("/icons");
    const QString unique = QUuid::createUuid().toString(QUuid::Id128);
    const QString apps = icons + QStringLiteral("/hicolor/128x128/apps/");
    ASSERT_TRUE(QDir().mkpath(apps));
    QFile index(icons + QStringLiteral("/hicolor/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\n\n[128x128/apps]\nSize=128\nType=Fixed\n");
    index.close();
    const QStringList searchedBefore = QIcon::themeSearchPaths();
    const auto putBack = qScopeGuard([searchedBefore] { QIcon::setThemeSearchPaths(searchedBefore); });
    QIcon::setThemeSearchPaths(QStringList{icons} + searchedBefore);

    std::vector<std::unique_ptr<test_support::WatchedFifo>> fifos;
    const auto fifoAt = [&](const QString &path) {
        fifos.push_back(std::make_unique<test_support::WatchedFifo>(path));
        EXPECT_TRUE(fifos.back()->made()) << path.toStdString();
        return path;
    };
    // A drawing of 2 MiB and a little more, all of it a comment but its red square.
    QByteArray huge = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                      R"(<rect width="64" height="64" fill="#f00"/><!--)";
    huge += QByteArray(2 * 1024 * 1024, 'x') + "--></svg>";
    QFile hugeFile(home + QStringLiteral("/huge.svg"));
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly));
    hugeFile.write(huge);
    hugeFile.close();
    // Compressed (".svgz"), within the limit and, once inflated, over it.
    const auto gzipped = [&](const QString &name, const QByteArray &svg) -> QString {
        QFile plain(home + u'/' + name);
        EXPECT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write(svg);
        plain.close();
        EXPECT_EQ(QProcess::execute(
                      QStringLiteral("gzip"), {QStringLiteral("-S"), QStringLiteral("z"), plain.fileName()}),
            0);
        return plain.fileName() + u'z';
    };
    const QString greenz = gzipped(QStringLiteral("green.svg"),
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
        R"(<rect width="64" height="64" fill="#0f0"/></svg>)");
    const QString hugez = gzipped(QStringLiteral("hugez.svg"), huge);
    // A drawing whose picture is a file, and that file a FIFO.
    const QString pictured = home + QStringLiteral("/pictured.svg");
    QFile picturedFile(pictured);
    ASSERT_TRUE(picturedFile.open(QIODevice::WriteOnly));
    picturedFile.write(
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
        R"(width="64" height="64"><rect width="64" height="64" fill="#f00"/>)"
        R"(<image width="64" height="64" xlink:href=")"
        + QFile::encodeName(fifoAt(home + QStringLiteral("/picture-fifo.png"))) + R"("/></svg>)");
    picturedFile.close();
    ASSERT_TRUE(QFile::link(fifoAt(home + QStringLiteral("/themed-fifo")),
        apps + QStringLiteral("fifo-") + unique + QStringLiteral(".png")));
    ASSERT_TRUE(
        QFile::link(writeIcon(Qt::blue), apps + QStringLiteral("linked-") + unique + QStringLiteral(".png")));

    const QString unknown = uniquePath("unknown");
    lookup->answers[unknown] = {QStringLiteral("no-such-icon-anywhere"), QString()};
    const QImage generic = look::AppIconCache::icon(unknown);
    ASSERT_FALSE(generic.isNull());

    const struct {
        const char *what;
        platform::AppIconSource source;
        std::optional<QColor> drawn; // none: no icon of its own
    } cases[] = {
        {"a FIFO named .svg", {QString(), fifoAt(home + QStringLiteral("/fifo.svg"))}, std::nullopt},
        {"a FIFO named .png", {QString(), fifoAt(home + QStringLiteral("/fifo.png"))}, std::nullopt},
        {"a drawing over 2 MiB", {QString(), hugeFile.fileName()}, std::nullopt},
        {"a compressed drawing over 2 MiB once inflated", {QString(), hugez}, std::nullopt},
        {"a compressed drawing", {QString(), greenz}, QColor(Qt::green)},
        {"a drawing whose picture is a FIFO", {QString(), pictured}, std::nullopt},
        {"the theme's link to a FIFO", {QStringLiteral("fifo-") + unique, QString()}, std::nullopt},
        {"the theme's link to a picture", {QStringLiteral("linked-") + unique, QString()}, QColor(Qt::blue)},
    };
    for (const auto &c : cases) {
        const QString app = uniquePath(c.what);
        lookup->answers[app] = c.source;
        const QImage own = look::AppIconCache::ownIcon(app);
        const QImage shown = look::AppIconCache::icon(app);
        if (c.drawn) {
            ASSERT_FALSE(own.isNull()) << c.what;
            EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), *c.drawn) << c.what;
        } else {
            EXPECT_TRUE(own.isNull()) << c.what;
            EXPECT_EQ(shown, generic) << c.what;
        }
    }
    for (const auto &fifo : fifos)
        EXPECT_FALSE(fifo->opened());
}

} // namespace
