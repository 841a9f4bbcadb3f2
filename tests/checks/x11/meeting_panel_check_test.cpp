// --meetingpaneltest run as the real program on a private X server whose root window
// announces a 30-pixel top panel (_NET_WORKAREA), so that the work area differs from the
// screen: every expectation holds, and the user's own settings file is left as it was.
#include "../parlio_process.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using checks_test::runParlio;

void announceTopPanel()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const char *name = "_NET_WORKAREA";
    xcb_intern_atom_reply_t *atom
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(std::strlen(name)), name), nullptr);
    const quint32 area[] = {0, 30, screen->width_in_pixels, quint32(screen->height_in_pixels - 30)};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom->atom, XCB_ATOM_CARDINAL, 32, 4, area);
    std::free(atom);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

TEST(MeetingPanelCheck, EveryStepHoldsAndTheUsersSpotIsUntouched)
{
    announceTopPanel();
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Parlio");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile settings(folder + QStringLiteral("/settings.json"));
    const QByteArray own = R"({"meetingSpot": [7, 0.2, 0.8]})";
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(own);
    settings.close();

    const auto run = runParlio({QStringLiteral("--meetingpaneltest")}, {}, 120000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QStringList lines = run.lines();
    ASSERT_EQ(lines.size(), 28) << run.out.toStdString();
    for (qsizetype i = 0; i < 27; ++i)
        EXPECT_TRUE(lines.at(i).startsWith(QStringLiteral("OK     "))) << lines.at(i).toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("TOUT EST BON"));

    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), own);
}

} // namespace
