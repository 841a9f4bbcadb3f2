// Where no tray icon can be seen: the windows offer "Quitter Parlio" exactly while the status
// area shows no icon, and the first close of the last window in a run says once that Parlio
// still runs, retried at the next close when it could not be said.
#include "app/delegate/status_area.h"
#include "app/delegate/trayless_quit.h"
#include "hub/types/quit_offer.h"
#include "hub/window_presence.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

class TraylessQuitTest : public ::testing::Test {
protected:
    // The last titled window closes: the application leaves the regular state.
    void closeLastWindow()
    {
        presence.setRegular(true);
        presence.setRegular(false);
    }

    bool iconShown = false;
    StatusArea area{[this] { return iconShown; }};
    hub::QuitOffer offer;
    hub::WindowPresence presence;
    QStringList told;
    bool canTell = true;
    TraylessQuit trayless{area, offer, presence, [this](const QString &notice) {
                              if (canTell)
                                  told << notice;
                              return canTell;
                          }};
};

TEST_F(TraylessQuitTest, TheOfferShowsExactlyWhileNoIconCanBeSeen)
{
    EXPECT_TRUE(offer.shown());
    int changes = 0;
    QObject::connect(&offer, &hub::QuitOffer::shownChanged, [&] { ++changes; });

    // A panel with a StatusNotifier host (or an XEmbed tray) comes, then goes.
    iconShown = true;
    area.recheck();
    EXPECT_FALSE(offer.shown());
    area.recheck();
    EXPECT_EQ(changes, 1) << "an unchanged answer changes nothing";
    iconShown = false;
    area.recheck();
    EXPECT_TRUE(offer.shown());
    EXPECT_EQ(changes, 2);
}

TEST_F(TraylessQuitTest, AnOfferMadeWhereAnIconShowsStaysHidden)
{
    hub::QuitOffer other;
    StatusArea withIcon([] { return true; });
    TraylessQuit quiet(withIcon, other, presence, [](const QString &) { return true; });
    EXPECT_FALSE(other.shown());
}

TEST_F(TraylessQuitTest, TheFirstCloseWithoutAnIconSaysOnceThatParlioStillRuns)
{
    closeLastWindow();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first(),
        QStringLiteral(
            "Parlio tourne toujours : relance-le pour rouvrir la fenêtre, puis Ctrl+Q pour quitter."));
    closeLastWindow();
    EXPECT_EQ(told.size(), 1) << "said once in a run";
}

TEST_F(TraylessQuitTest, NothingIsSaidWhileAnIconShowsNorWhileAWindowStaysOpen)
{
    iconShown = true;
    area.recheck();
    closeLastWindow();
    EXPECT_TRUE(told.isEmpty());

    iconShown = false;
    area.recheck();
    presence.setRegular(true); // a window opens: nothing closed
    EXPECT_TRUE(told.isEmpty());
    presence.setRegular(false);
    EXPECT_EQ(told.size(), 1);
}

TEST_F(TraylessQuitTest, ANoticeThatCouldNotBeSaidIsSaidAtTheNextClose)
{
    canTell = false; // the pill is busy with a dictation
    closeLastWindow();
    EXPECT_TRUE(told.isEmpty());
    canTell = true;
    closeLastWindow();
    EXPECT_EQ(told.size(), 1);
}

} // namespace
