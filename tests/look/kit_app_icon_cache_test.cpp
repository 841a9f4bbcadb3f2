#include "look/app_icon_cache.h"

#include "fakes/fake_app_icon_lookup.h"
#include "look/fonts.h"
#include "support/log_lines.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QScopeGuard>
#include <QUuid>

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

} // namespace
