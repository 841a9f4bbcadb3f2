/*
 * Checks DesktopEntryIconLookup, which turns a .desktop file path or an executable path into an
 * AppIconSource holding either a theme name or an icon file. Each test writes entries into an apps
 * folder under the temporary home and builds the lookup over that folder. The cases cover group
 * and key parsing, matching an executable by entry name, Exec or TryExec, and the fallback to the
 * program's own name. They also cover FIFOs in the folder, which must never be opened.
 */
#include "platform/app_icon_lookup.h"

#include "support/temp_home.h"
#include "support/watched_fifo.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using platform::AppIconSource;
using platform::DesktopEntryIconLookup;

class DesktopEntryIcons : public ::testing::Test {
protected:
    void SetUp() override
    {
        appsDir = test_support::tempHome() + QStringLiteral("/apps");
        QDir().mkpath(appsDir);
    }

    // WriteOnly truncates, so writing the same name again replaces the entry; the loop over icon
    // keys depends on this. The file is closed when QFile goes out of scope, before the lookup
    // reads it.
    QString writeEntry(const QString &name, const QByteArray &body)
    {
        const QString path = appsDir + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        return path;
    }

    QString appsDir;
};

TEST_F(DesktopEntryIcons, ReadsTheIconKeyOfTheDesktopEntryGroupOnly)
{
    // Only [Desktop Entry] counts. The action group's Icon and the localised Icon[fr] are passed
    // over, and spaces around '=' are trimmed.
    const QString path = writeEntry(QStringLiteral("editor.desktop"),
        "[Desktop Action new]\nIcon=wrong\n"
        "[Desktop Entry]\nName=Editor\nIcon[fr]=localised\nIcon = text-editor\n");
    DesktopEntryIconLookup lookup({appsDir});
    EXPECT_EQ(lookup.iconFor(path), (AppIconSource{QStringLiteral("text-editor"), QString()}));
}

TEST_F(DesktopEntryIcons, IconKeysGiveThemeNamesOrFiles)
{
    struct Case {
        QByteArray icon;
        AppIconSource expected;
    };
    // A plain name becomes a theme name, a trailing ".svg" is dropped from a name, an absolute
    // path becomes a file, and an empty key gives an empty source. One lookup serves every
    // rewrite, so the results must reflect each new content.
    const Case cases[] = {
        {"firefox-esr", {QStringLiteral("firefox-esr"), QString()}},
        {"org.gnome.Maps.svg", {QStringLiteral("org.gnome.Maps"), QString()}},
        {"/opt/app/icon.png", {QString(), QStringLiteral("/opt/app/icon.png")}},
        {"", {}},
    };
    DesktopEntryIconLookup lookup({appsDir});
    for (const Case &c : cases) {
        const QString path
            = writeEntry(QStringLiteral("a.desktop"), "[Desktop Entry]\nIcon=" + c.icon + "\n");
        EXPECT_EQ(lookup.iconFor(path), c.expected) << c.icon.constData();
    }
}

TEST_F(DesktopEntryIcons, AnExecutableFindsItsEntryByNameOrByExec)
{
    writeEntry(QStringLiteral("signal.desktop"), "[Desktop Entry]\nExec=signal %U\nIcon=signal-desktop\n");
    writeEntry(QStringLiteral("org.kde.kate.desktop"),
        "[Desktop Entry]\nExec=env QT_SCALE=1 /usr/bin/kate -b %U\nIcon=kate\n");
    writeEntry(QStringLiteral("term.desktop"),
        "[Desktop Entry]\nTryExec=xterm\nExec=xterm -ls\nIcon=utilities-terminal\n");
    DesktopEntryIconLookup lookup({appsDir});
    // signal matches on Exec's first word, although the paths differ. kate matches after the env
    // prefix and its assignment, on the absolute path. xterm matches through TryExec.
    EXPECT_EQ(
        lookup.iconFor(QStringLiteral("/usr/lib/signal/signal")).themeName, QStringLiteral("signal-desktop"));
    EXPECT_EQ(lookup.iconFor(QStringLiteral("/usr/bin/kate")).themeName, QStringLiteral("kate"));
    EXPECT_EQ(
        lookup.iconFor(QStringLiteral("/usr/bin/xterm")).themeName, QStringLiteral("utilities-terminal"));
}

TEST_F(DesktopEntryIcons, AnExecutableWithoutEntryIsNamedAfterItsProgram)
{
    DesktopEntryIconLookup lookup({appsDir});
    // With no entry, the file name is lowercased ("Slack" becomes "slack"); an empty path gives an
    // empty source.
    EXPECT_EQ(lookup.iconFor(QStringLiteral("/opt/Slack/Slack")),
        (AppIconSource{QStringLiteral("slack"), QString()}));
    EXPECT_EQ(lookup.iconFor(QString()), AppIconSource{});
}

TEST_F(DesktopEntryIcons, AMissingOrIconlessEntryGivesNothing)
{
    const QString iconless = writeEntry(QStringLiteral("bare.desktop"), "[Desktop Entry]\nName=Bare\n");
    DesktopEntryIconLookup lookup({appsDir});
    EXPECT_EQ(lookup.iconFor(iconless), AppIconSource{});
    // A file that does not exist gives an empty source, the same as an entry with no Icon key.
    EXPECT_EQ(lookup.iconFor(appsDir + QStringLiteral("/missing.desktop")), AppIconSource{});
}

// An applications folder may hold a FIFO (or a link to one) named like an entry: it is never
// opened, which would hold the window for good, and the lookup goes on as without it.
TEST_F(DesktopEntryIcons, IconFileNotRegularEntryIsNeverWaitedOn)
{
    // WatchedFifo records whether anything opens the FIFO. The link named "aaa-linked" sorts
    // first, so a scan in name order meets it before the real entries.
    test_support::WatchedFifo named(appsDir + QStringLiteral("/sox.desktop"));
    test_support::WatchedFifo linked(test_support::tempHome() + QStringLiteral("/fifo"));
    ASSERT_TRUE(named.made() && linked.made());
    ASSERT_TRUE(QFile::link(
        test_support::tempHome() + QStringLiteral("/fifo"), appsDir + QStringLiteral("/aaa-linked.desktop")));
    writeEntry(QStringLiteral("player.desktop"), "[Desktop Entry]\nExec=play %U\nIcon=audio-player\n");
    DesktopEntryIconLookup lookup({appsDir});

    // Asking for the FIFO directly gives nothing. For sox the FIFO named like its entry is passed
    // over and the program's name is used. The scan still reaches player.desktop past both FIFOs.
    EXPECT_EQ(lookup.iconFor(appsDir + QStringLiteral("/sox.desktop")), AppIconSource{});
    EXPECT_EQ(
        lookup.iconFor(QStringLiteral("/usr/bin/sox")), (AppIconSource{QStringLiteral("sox"), QString()}));
    EXPECT_EQ(lookup.iconFor(QStringLiteral("/usr/bin/play")).themeName, QStringLiteral("audio-player"));
    EXPECT_FALSE(named.opened());
    EXPECT_FALSE(linked.opened());
}

} // namespace
