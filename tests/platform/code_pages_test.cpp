// A library's code pages leave the resident memory and come back, unchanged, at its next use.
#include "platform/code_pages.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <dlfcn.h>
#include <link.h>

namespace {

// The resident kilobytes of the mapping that holds `address`, from /proc/self/smaps.
std::optional<int> residentKbAt(const void *address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto at = quintptr(address);
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        bool isStart = false;
        bool isEnd = false;
        if (dash > 0 && space > dash) {
            const quintptr start = line.left(dash).toULongLong(&isStart, 16);
            const quintptr end = line.mid(dash + 1, space - dash - 1).toULongLong(&isEnd, 16);
            if (isStart && isEnd) {
                inside = start <= at && at < end;
                continue;
            }
        }
        if (inside && line.startsWith("Rss:"))
            return line.mid(4).trimmed().split(' ').first().toInt();
    }
    return std::nullopt;
}

TEST(CodePages, ALibrarysCodeLeavesTheResidentMemoryAndRunsAgainFromItsFile)
{
    void *library = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Version = const char *(*)();
    const auto version = reinterpret_cast<Version>(dlsym(library, "zlibVersion"));
    ASSERT_NE(version, nullptr);
    const QByteArray before(version());
    ASSERT_GT(residentKbAt(reinterpret_cast<const void *>(version)).value_or(0), 0);

    link_map *map = nullptr;
    ASSERT_EQ(dlinfo(library, RTLD_DI_LINKMAP, &map), 0);
    const platform::LoadedObject zlib{map->l_name, map->l_addr};
    const std::vector<platform::LoadedObject> objects = platform::loadedObjects();
    const auto object = std::find(objects.begin(), objects.end(), zlib);
    ASSERT_NE(object, objects.end());

    EXPECT_GT(platform::dropUnwrittenPages(*object), 0u);
    EXPECT_EQ(residentKbAt(reinterpret_cast<const void *>(version)), 0);
    // The code runs again, read back from the file, and its constants are intact.
    EXPECT_EQ(QByteArray(version()), before);
    EXPECT_GT(residentKbAt(reinterpret_cast<const void *>(version)).value_or(0), 0);
    dlclose(library);
}

TEST(CodePages, AnObjectNoLongerMappedIsLeftAlone)
{
    EXPECT_EQ(platform::dropUnwrittenPages({"/nonexistent/libnothing.so.1", 0x10000}), 0u);
}

} // namespace
