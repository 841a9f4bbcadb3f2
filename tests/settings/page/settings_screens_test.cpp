// The screen generator's settings group: one screen per section, numbered in section-bar
// order, drawn from a page of its own.
#include "checks/screen_renderer.h"
#include "checks/screens_settings.h"

#include "look/engine_setup.h"
#include "support/temp_home.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QQmlEngine>

#include <gtest/gtest.h>

namespace {

TEST(SettingsScreens, WritesTheEightSectionsNumberedInBarOrder)
{
    const QString out = test_support::tempHome() + QStringLiteral("/screens");
    ASSERT_TRUE(QDir().mkpath(out));
    QQmlEngine engine;
    look::prepareEngine(engine);
    checks::ScreenRenderer renderer(engine, out);

    checks::renderSettingsScreens(renderer);
    // The pictures are encoded on worker threads: wait for the last one before reading.
    renderer.finish();

    const QStringList expected{QStringLiteral("12-reglages-1-general.png"),
        QStringLiteral("12-reglages-2-account.png"), QStringLiteral("12-reglages-3-dictation.png"),
        QStringLiteral("12-reglages-4-shortcuts.png"), QStringLiteral("12-reglages-5-meetings.png"),
        QStringLiteral("12-reglages-6-permissions.png"), QStringLiteral("12-reglages-7-updates.png"),
        QStringLiteral("12-reglages-8-about.png")};
    QStringList written = QDir(out).entryList(QDir::Files);
    written.sort();
    EXPECT_EQ(written, expected);
    const QImage general(QDir(out).filePath(expected.first()));
    ASSERT_FALSE(general.isNull());
    EXPECT_EQ(general.width(), general.height());

    // A section taller than the square grows its picture downwards to show its last rows,
    // rather than cutting them at the window's frame.
    const QImage dictation(QDir(out).filePath(QStringLiteral("12-reglages-3-dictation.png")));
    ASSERT_FALSE(dictation.isNull());
    EXPECT_EQ(dictation.width(), general.width());
    EXPECT_GT(dictation.height(), general.height());
}

} // namespace
