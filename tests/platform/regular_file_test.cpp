// Files named by others (desktop entries, icons, icon themes) are read only when they are
// regular files of a sensible size.
#include "platform/regular_file.h"

#include "support/temp_home.h"
#include "support/watched_fifo.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace {

QString regularFileAt(const QString &name, const QByteArray &bytes)
{
    const QString path = test_support::tempHome() + u'/' + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A FIFO, a link to one, a device, a folder, a file over the limit or none at all gives
// nothing, and no FIFO is ever opened; a regular file up to the limit, or a link (or a link
// to a link) to one, gives its bytes.
TEST(RegularFileRead, IconFileNotRegularIsNeverOpenedAndOnlyRegularFilesUpToTheLimitAreRead)
{
    constexpr qint64 limit = 64;
    const QString home = test_support::tempHome();
    test_support::WatchedFifo fifo(home + QStringLiteral("/fifo.svg"));
    ASSERT_TRUE(fifo.made());
    const QString icon = regularFileAt(QStringLiteral("icon.png"), "picture");
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/fifo.svg"), home + QStringLiteral("/to-fifo.svg")));
    ASSERT_TRUE(QFile::link(icon, home + QStringLiteral("/to-icon.png")));
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/to-icon.png"), home + QStringLiteral("/to-link.png")));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/folder.png")));

    const struct {
        const char *name;
        QString path;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"a regular file", icon, QByteArray("picture")},
        {"an empty file", regularFileAt(QStringLiteral("empty.png"), {}), QByteArray()},
        {"a file of the limit", regularFileAt(QStringLiteral("full.png"), QByteArray(limit, 'a')),
            QByteArray(limit, 'a')},
        {"a link to a file", home + QStringLiteral("/to-icon.png"), QByteArray("picture")},
        {"a link to a link to a file", home + QStringLiteral("/to-link.png"), QByteArray("picture")},
        {"a file over the limit", regularFileAt(QStringLiteral("large.svg"), QByteArray(limit + 1, 'a')),
            std::nullopt},
        {"a FIFO", home + QStringLiteral("/fifo.svg"), std::nullopt},
        {"a link to a FIFO", home + QStringLiteral("/to-fifo.svg"), std::nullopt},
        {"a device", QStringLiteral("/dev/zero"), std::nullopt},
        {"a folder", home + QStringLiteral("/folder.png"), std::nullopt},
        {"nothing", home + QStringLiteral("/missing.png"), std::nullopt},
        {"no path", QString(), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::readRegularFile(c.path, limit), c.bytes) << c.name;
    EXPECT_FALSE(fifo.opened());
}

} // namespace
