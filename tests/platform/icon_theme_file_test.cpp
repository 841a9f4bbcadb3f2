#include "platform/icon_theme_file.h"

#include "support/printers.h"
#include "support/temp_home.h"
#include "support/watched_fifo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::iconThemeFile;
using platform::IconThemePlaces;

// Two theme folders (as a user's and the system's), a theme "mine" that inherits "parent",
// hicolor, and a folder of unthemed icons.
class IconThemeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString root = test_support::tempHome();
        places = {QStringLiteral("mine"), QString(),
            {root + QStringLiteral("/user"), root + QStringLiteral("/system")},
            {root + QStringLiteral("/pixmaps")}};
        const QByteArray folders = "[48x48/apps]\nSize=48\nType=Fixed\n\n"
                                   "[128x128/apps]\nSize=128\nType=Fixed\n\n"
                                   "[256x256/apps]\nSize=256\nType=Fixed\n\n"
                                   "[scalable/apps]\nSize=128\nMinSize=8\nMaxSize=512\nType=Scalable\n";
        write(QStringLiteral("system/mine/index.theme"),
            "[Icon Theme]\nName=Mine\nInherits=parent\n\n" + folders);
        write(QStringLiteral("system/parent/index.theme"), "[Icon Theme]\nName=Parent\n\n" + folders);
        write(QStringLiteral("system/hicolor/index.theme"), "[Icon Theme]\nName=Hicolor\n\n" + folders);
    }

    QString write(const QString &relative, const QByteArray &bytes = "icon")
    {
        const QString path = test_support::tempHome() + u'/' + relative;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    IconThemePlaces places;
};

TEST_F(IconThemeFileTest, FindsTheFileQtDrawsAtTheSize)
{
    struct Case {
        const char *name;
        std::vector<const char *> files;
        const char *expected; // relative to the home; empty for none
    };
    const Case cases[] = {
        // A picture of the very size comes before the theme's drawing.
        {"both", {"system/mine/scalable/apps/both.svg", "system/mine/128x128/apps/both.png"},
            "system/mine/128x128/apps/both.png"},
        // The drawing fits any size; a smaller picture does not.
        {"drawn", {"system/mine/48x48/apps/drawn.png", "user/mine/scalable/apps/drawn.svg"},
            "user/mine/scalable/apps/drawn.svg"},
        // Nothing of the size: the nearest picture.
        {"near", {"system/mine/48x48/apps/near.png", "system/mine/256x256/apps/near.png"},
            "system/mine/48x48/apps/near.png"},
        // The first theme of the chain with the icon gives it, hicolor last.
        {"inherited",
            {"system/parent/scalable/apps/inherited.svg", "system/hicolor/128x128/apps/inherited.png"},
            "system/parent/scalable/apps/inherited.svg"},
        {"everyones", {"system/hicolor/scalable/apps/everyones.svg"},
            "system/hicolor/scalable/apps/everyones.svg"},
        // A theme without the name gives the name cut at its last dash before its parents do.
        {"editor-beta",
            {"system/mine/scalable/apps/editor.svg", "system/parent/128x128/apps/editor-beta.png"},
            "system/mine/scalable/apps/editor.svg"},
        // No theme has it: the unthemed folder.
        {"loose", {"pixmaps/loose.xpm"}, "pixmaps/loose.xpm"},
        {"nowhere", {}, ""},
    };
    // Themes are read once for the run: every file is in place before the first lookup.
    for (const Case &c : cases) {
        for (const char *file : c.files)
            write(QLatin1String(file));
    }
    for (const Case &c : cases) {
        const QString expected
            = *c.expected ? test_support::tempHome() + u'/' + QLatin1String(c.expected) : QString();
        EXPECT_EQ(iconThemeFile(QLatin1String(c.name), 128, places), expected) << c.name;
    }
}

// A theme folder whose index.theme is a FIFO is never opened, which would hold the window for
// good: the theme is described by its next folder's index.
TEST_F(IconThemeFileTest, IconFileNotRegularIndexIsNeverWaitedOn)
{
    ASSERT_TRUE(QDir().mkpath(test_support::tempHome() + QStringLiteral("/user/mine")));
    test_support::WatchedFifo fifo(test_support::tempHome() + QStringLiteral("/user/mine/index.theme"));
    ASSERT_TRUE(fifo.made());
    const QString icon = write(QStringLiteral("user/mine/128x128/apps/linked.png"));
    EXPECT_EQ(iconThemeFile(QStringLiteral("linked"), 128, places), icon);
    EXPECT_FALSE(fifo.opened());
}

} // namespace
