#include "look/app_icon_cache.h"

#include "fakes/fake_app_icon_lookup.h"
#include "support/temp_home.h"

#include <QImage>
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

} // namespace
