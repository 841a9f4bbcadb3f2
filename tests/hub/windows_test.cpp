#include "hub/hub_nav.h"
#include "hub/hub_window.h"
#include "hub/types/quit_offer.h"
#include "hub/window_frame_memory.h"
#include "hub/window_presence.h"
#include "hub/window_sizes.h"
#include "platform/folders.h"
#include "settings/settings_window.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "store/store.h"

#include "support/views/drawn_size.h"
#include "support/views/item_search.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QScreen>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>

using hub::HubWindow;
using hub::SettingsWindow;
using hub::WindowFrameMemory;
using hub::WindowPresence;

namespace {

class WindowsTest : public ::testing::Test {
protected:
    // Both windows tell one presence, as the application's do.
    WindowsTest()
    {
        HubWindow::shared().setPresence(&presence);
        SettingsWindow::shared().setPresence(&presence);
    }
    void TearDown() override { hub::releaseWindows(); }

    static QSize expected(QSizeF size) { return {qRound(size.width()), qRound(size.height())}; }
    static QSizeF available() { return QGuiApplication::primaryScreen()->availableGeometry().size(); }
    // A size asked for, no larger than the screen's area beside the window's frame: the test
    // screen (800 x 800) is smaller than the hub's first size and its least.
    static QSize onScreen(QSize asked, const QWindow &window)
    {
        return asked.boundedTo(available().toSize().shrunkBy(window.frameMargins()));
    }
    static void expectFrameOnScreen(const QWindow &window)
    {
        const QRect frame = window.geometry().marginsAdded(window.frameMargins());
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
    // Centred on the screen, to the pixel that integer halves allow.
    static void expectCentred(const QWindow &window)
    {
        const QPoint offset
            = window.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    }

    WindowPresence presence;
};

TEST_F(WindowsTest, HubWindowIsSizedForTheScreenAndCentred)
{
    HubWindow::shared().show();
    QQuickWindow *window = HubWindow::shared().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), QStringLiteral("Parlio"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->size(), onScreen(expected(hub::hubWindowSize(available())), *window));
    expectFrameOnScreen(*window);
    expectCentred(*window);
    EXPECT_TRUE(presence.regular());
}

// A closed window keeps no drawing buffer, scene graph or view: both are dropped, and the
// next show() makes a new view in a new window that opens where the last one was.
TEST_F(WindowsTest, ClosedWindowIsDroppedWithItsViewAndReopensWhereItWas)
{
    HubWindow::shared().show();
    QPointer<QQuickWindow> window = HubWindow::shared().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    QPointer<QQuickItem> root = HubWindow::shared().rootItem();
    ASSERT_FALSE(root.isNull());
    // Moved to the left edge and made taller, the whole frame on the screen.
    const QMargins frame = window->frameMargins();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect moved = QRect(screen.x(), screen.y() + 16, screen.width(), screen.height() - 40) - frame;
    window->setGeometry(moved);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->geometry() == moved; }));

    window->close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull() && root.isNull(); }));
    EXPECT_EQ(HubWindow::shared().window(), nullptr);
    EXPECT_EQ(HubWindow::shared().rootItem(), nullptr);

    HubWindow::shared().show();
    QQuickWindow *reopened = HubWindow::shared().window();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->isVisible());
    QQuickItem *again = HubWindow::shared().rootItem();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->window(), reopened);
    EXPECT_EQ(reopened->geometry(), moved);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(reopened));
    EXPECT_EQ(reopened->geometry(), moved);
    EXPECT_EQ(reopened->minimumSize(), onScreen({900, 720}, *reopened));
    ASSERT_TRUE(QTest::qWaitFor([&] { return again->size() == QSizeF(moved.size()); }));
    EXPECT_TRUE(presence.regular());
}

// Ctrl+Q in either window asks to quit, whether or not the sidebar offers it; Q alone or
// with other modifiers, and other Ctrl keys, do not. The window itself stays: quitting is the
// application's.
TEST_F(WindowsTest, CtrlQInEitherWindowAsksToQuit)
{
    hub::QuitOffer offer;
    int asked = 0;
    QObject::connect(&offer, &hub::QuitOffer::quitRequested, [&] { ++asked; });
    for (hub::OwnedWindow *owner :
        std::initializer_list<hub::OwnedWindow *>{&HubWindow::shared(), &SettingsWindow::shared()}) {
        owner->setQuitOffer(&offer);
        owner->show();
        QQuickWindow *window = owner->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const int before = asked;
        QTest::keyClick(window, Qt::Key_Q);
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(window, Qt::Key_Q, Qt::AltModifier);
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(asked, before) << owner->metaObject()->className();
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(asked, before + 1) << owner->metaObject()->className();
        EXPECT_TRUE(window->isVisible());
        owner->setQuitOffer(nullptr);
    }
}

// The texts of a view, with the width each asks for.
QList<QPair<QPointer<QQuickItem>, qreal>> textWidths(QQuickItem *root)
{
    QList<QPair<QPointer<QQuickItem>, qreal>> widths;
    for (QQuickItem *item : root->findChildren<QQuickItem *>()) {
        const bool text = item->inherits("QQuickText") || test_support::isKitText(item);
        if (text && !item->property("text").toString().isEmpty())
            widths.append({item, item->implicitWidth()});
    }
    return widths;
}

// The engine's and the fonts' clean-up after a drop leaves the views of open windows working
// (their texts laid out again take the widths they had), and a view made after it loads as
// well as the first.
TEST_F(WindowsTest, ViewsLoadAndWorkAfterTheEngineLetGoOfUnusedViews)
{
    SettingsWindow::shared().show();
    HubWindow::shared().show();
    QQuickItem *settings = SettingsWindow::shared().rootItem();
    ASSERT_NE(settings, nullptr);
    const auto texts = textWidths(settings);
    ASSERT_GE(texts.size(), 10);
    QPointer<QQuickWindow> hub = HubWindow::shared().window();
    hub->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.isNull(); }));
    QTest::qWait(hub::OwnedWindow::settleDelayMs + 200);

    ASSERT_EQ(SettingsWindow::shared().rootItem(), settings);
    for (const auto &[item, width] : texts) {
        ASSERT_FALSE(item.isNull());
        const QString text = item->property("text").toString();
        item->setProperty("text", QString(text + QStringLiteral(" ")));
        item->setProperty("text", text);
        EXPECT_EQ(item->implicitWidth(), width) << text.toStdString();
    }
    EXPECT_FALSE(SettingsWindow::shared().window()->grabWindow().isNull()); // drawn with them
    auto *state = settings->property("pageState").value<QObject *>();
    ASSERT_NE(state, nullptr);
    QQuickItem *about = test_support::named(settings, QStringLiteral("pill_about"));
    ASSERT_NE(about, nullptr);
    ASSERT_FALSE(about->property("selected").toBool());
    QMetaObject::invokeMethod(state, "choose", Q_ARG(QString, QStringLiteral("about")));
    EXPECT_TRUE(about->property("selected").toBool()); // its binding still runs

    HubWindow::shared().show();
    QQuickItem *root = HubWindow::shared().rootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->window(), HubWindow::shared().window());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(HubWindow::shared().window()));
    EXPECT_EQ(
        HubWindow::shared().window()->minimumSize(), onScreen({900, 720}, *HubWindow::shared().window()));
}

TEST_F(WindowsTest, ShowRightAfterCloseKeepsTheWindow)
{
    HubWindow::shared().show();
    QPointer<QQuickWindow> window = HubWindow::shared().window();
    window->close();
    HubWindow::shared().show();
    QTest::qWait(0);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(HubWindow::shared().window(), window.data());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowsTest, HubWindowHostsTheRootViewWithItsMinimumSize)
{
    HubWindow::shared().show();
    QQuickWindow *window = HubWindow::shared().window();
    QQuickItem *root = HubWindow::shared().rootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->window(), window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(root->size(), QSizeF(window->size()));
    // The sign-in gate shows first and asks for 900 x 720.
    EXPECT_EQ(window->minimumSize(), onScreen({900, 720}, *window));
}

TEST_F(WindowsTest, HubWindowReopensWhereTheUserLeftIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect left(screen.x() + 30, screen.y() + 40, screen.width() - 60, screen.height() - 60);
    WindowFrameMemory::save(HubWindow::frameName(), left);
    HubWindow::shared().show();
    EXPECT_EQ(HubWindow::shared().window()->geometry(), left);
}

// A frame saved absurdly large, or off every screen, opens on the screen and no larger.
TEST_F(WindowsTest, SavedFramesOpenWithinTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const char *text : {"0 0 2000000000 2000000000", "20000 20000 1000 700", "-2000000000 5 900 720"}) {
        Prefs::standard().setValue(HubWindow::frameName(), QString::fromLatin1(text));
        HubWindow::shared().show();
        const QQuickWindow *window = HubWindow::shared().window();
        const QRect frame = window->geometry();
        // The window may be held at its minimum size when the screen is smaller than that.
        EXPECT_TRUE(screen.contains(frame.topLeft()))
            << text << ": " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_LE(frame.width(), std::max(screen.width(), window->minimumWidth())) << text;
        EXPECT_LE(frame.height(), std::max(screen.height(), window->minimumHeight())) << text;
        hub::releaseWindows();
    }
}

struct FrameOnScreensCase {
    const char *name;
    const char *saved;
    QRect expected;
};

class FrameOnScreens : public WindowsTest, public ::testing::WithParamInterface<FrameOnScreensCase> { };

// Two screens side by side, the second smaller and to the right.
TEST_P(FrameOnScreens, IsBroughtOntoTheScreenItShowsMostOnOrTheNearest)
{
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    Prefs::standard().setValue(HubWindow::frameName(), QString::fromLatin1(GetParam().saved));
    EXPECT_EQ(WindowFrameMemory::restorable(HubWindow::frameName(), screens), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameOnScreens,
    ::testing::Values(FrameOnScreensCase{"OnTheFirst", "30 40 1000 700", QRect(30, 40, 1000, 700)},
        FrameOnScreensCase{"Huge", "0 0 2000000000 2000000000", QRect(0, 0, 1920, 1080)},
        FrameOnScreensCase{"MostlyOnTheSecond", "1800 100 1000 700", QRect(1920, 100, 1000, 700)},
        FrameOnScreensCase{"FarRightAndDown", "20000 20000 1000 700", QRect(2200, 324, 1000, 700)},
        FrameOnScreensCase{"FarLeft", "-5000 100 1000 700", QRect(0, 100, 1000, 700)},
        FrameOnScreensCase{
            "WholeNegativeRange", "-2000000000 -2000000000 2000000000 2000000000", QRect(0, 0, 1920, 1080)},
        FrameOnScreensCase{
            "EndPastTheIntRange", "2147483000 2147483000 1000 700", QRect(2200, 324, 1000, 700)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowsTest, MovedFrameIsKeptWhenTheWindowCloses)
{
    HubWindow::shared().show();
    QQuickWindow *window = HubWindow::shared().window();
    const QRect moved(12, 14, 1100, 720);
    window->setGeometry(moved);
    window->close();
    EXPECT_EQ(WindowFrameMemory::saved(HubWindow::frameName()), moved);
}

struct FrameTextCase {
    const char *text;
};

class UnreadableFrame : public WindowsTest, public ::testing::WithParamInterface<FrameTextCase> { };

TEST_P(UnreadableFrame, CountsAsNoFrame)
{
    Prefs::standard().setValue(HubWindow::frameName(), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(WindowFrameMemory::saved(HubWindow::frameName()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Texts, UnreadableFrame,
    ::testing::Values(FrameTextCase{""}, FrameTextCase{"1 2 3"}, FrameTextCase{"1 2 3 4 5"},
        FrameTextCase{"a 2 300 400"}, FrameTextCase{"0 0 0 400"}, FrameTextCase{"0 0 300 -4"}));

// The tutorial as the hub window sees it.
class TutorialDouble : public hub::TutorialStatus {
public:
    bool running = false;
    bool active() const override { return running; }
};

// The put-off trust page outlives a closed window but not a new tutorial.
TEST_F(WindowsTest, NewTutorialPutsTheTrustPageBack)
{
    TutorialDouble tutorial;
    HubWindow::shared().setOnboarding(&tutorial);
    HubWindow::shared().show();
    hub::HubNav::shared().putTrustOff();
    HubWindow::shared().window()->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return HubWindow::shared().window() == nullptr; }));
    EXPECT_TRUE(hub::HubNav::shared().trustLater());

    tutorial.running = true;
    Q_EMIT tutorial.activeChanged();
    EXPECT_FALSE(hub::HubNav::shared().trustLater());
}

TEST_F(WindowsTest, SettingsWindowOpensOnTheGeneralSection)
{
    SettingsWindow::shared().show();
    QQuickWindow *window = SettingsWindow::shared().window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("Réglages"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->size(), onScreen(expected(hub::settingsWindowSize(available())), *window));
    expectFrameOnScreen(*window);
    EXPECT_FALSE(window->flags().testFlag(Qt::WindowMinimizeButtonHint));
    QQuickItem *root = SettingsWindow::shared().rootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->property("initial").toString(), QStringLiteral("general"));

    SettingsWindow::shared().show();
    EXPECT_EQ(SettingsWindow::shared().window(), window);
}

TEST_F(WindowsTest, SettingsWindowHandsItsLinksToItsPage)
{
    SettingsWindow::shared().show();
    QQuickItem *root = SettingsWindow::shared().rootItem();
    ASSERT_NE(root, nullptr);
    auto *links = root->property("links").value<hub::SettingsLinks *>();
    ASSERT_NE(links, nullptr);
    // Links handed in once the page is open reach it too.
    int shown = 0;
    hub::GeneralLinks given;
    given.showHubWindow = [&shown] { ++shown; };
    SettingsWindow::shared().setLinks(std::move(given));
    links->showHubWindow();
    EXPECT_EQ(shown, 1);
}

TEST_F(WindowsTest, SettingsWindowReopensOnTheSectionLastChosen)
{
    SettingsWindow::shared().show();
    QPointer<QQuickWindow> window = SettingsWindow::shared().window();
    QPointer<QQuickItem> root = SettingsWindow::shared().rootItem();
    ASSERT_FALSE(root.isNull());
    auto *state = root->property("pageState").value<QObject *>();
    ASSERT_NE(state, nullptr);
    QMetaObject::invokeMethod(state, "choose", Q_ARG(QString, QStringLiteral("dictation")));
    ASSERT_EQ(state->property("section").toString(), QStringLiteral("dictation"));

    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull() && root.isNull(); }));

    SettingsWindow::shared().show();
    QQuickItem *again = SettingsWindow::shared().rootItem();
    ASSERT_NE(again, nullptr);
    auto *reopened = again->property("pageState").value<QObject *>();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->property("section").toString(), QStringLiteral("dictation"));
}

TEST_F(WindowsTest, SettingsWindowRefusesToBeMadeSmallerThanItsPage)
{
    SettingsWindow::shared().show();
    QQuickWindow *window = SettingsWindow::shared().window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // What the page asks for is what bounds the window.
    QQuickItem *root = SettingsWindow::shared().rootItem();
    const QSize page = onScreen(QSize(qCeil(root->implicitWidth()), qCeil(root->implicitHeight())), *window);
    EXPECT_EQ(window->minimumSize(), page);

    window->resize(500, 300);
    QTest::qWait(50);
    EXPECT_GE(window->width(), page.width());
    EXPECT_GE(window->height(), page.height());
    EXPECT_GE(root->width(), page.width());
    EXPECT_GE(root->height(), page.height());

    // Larger is fine.
    window->resize(1000, 900);
    QTest::qWait(50);
    EXPECT_EQ(window->size(), QSize(1000, 900));
}

TEST_F(WindowsTest, ApplicationStaysRegularUntilTheLastTitledWindowCloses)
{
    HubWindow::shared().show();
    SettingsWindow::shared().show();
    ASSERT_TRUE(presence.regular());

    HubWindow::shared().window()->close();
    EXPECT_TRUE(presence.regular());

    SettingsWindow::shared().window()->close();
    EXPECT_FALSE(presence.regular());
}

TEST_F(WindowsTest, FramelessPanelsDoNotKeepTheApplicationRegular)
{
    QWindow panel;
    panel.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    panel.show();
    HubWindow::shared().show();
    HubWindow::shared().window()->close();
    EXPECT_FALSE(presence.regular());
}

// The user comes back to the hub from elsewhere (a terminal where the data folder was deleted):
// the rows shown offer only the recordings still on disk, not one that went with the folder.
TEST_F(WindowsTest, HubWindowActivatedAgainOffersNoRecordingThatWentRecordingKeptLikeItsText)
{
    Store &store = Store::shared();
    const QString take = QDir::homePath() + QStringLiteral("/parlio.m4a");
    QFile file(take);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("prise");
    file.close();
    Dictation d;
    d.date = QDateTime::currentDateTimeUtc();
    d.raw = d.text = QStringLiteral("Avec son enregistrement");
    d.audio = Store::keepAudio(take, d.id);
    ASSERT_TRUE(d.audio);
    store.add(d);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        Store::flush();
        return store.audioFiles().contains(*d.audio);
    }));

    HubWindow::shared().show();
    QQuickWindow *hub = HubWindow::shared().window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(hub));
    QWindow elsewhere;
    elsewhere.show();
    elsewhere.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    ASSERT_TRUE(QDir(platform::folders::supportPath()).removeRecursively());
    EXPECT_TRUE(store.audioFiles().contains(*d.audio)) << "nothing looked yet";

    hub->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(hub));
    EXPECT_FALSE(store.audioFiles().contains(*d.audio));
}

} // namespace
