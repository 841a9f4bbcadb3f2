// The real program on a small screen (800 × 600, 1024 × 600), on a private X server with or
// without a window manager (openbox, which frames each window with a title bar) or with a
// desktop panel: the hub and the settings window open wholly inside the screen's work area,
// their title bars and edges included, and the sidebar's foot, down to « Quitter Parlio »
// (shown where no tray icon is), stays in sight.
#include "platform/accessibility.h"
#include "support/x11/private_x_server.h"

#include "screen_reader.h"
#include "signed_in_program.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRect>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <ostream>

namespace {

QProcessEnvironment smallScreenEnvironment(const QString &display)
{
    return signed_in_program::environment(display);
}

// A client of the private server, for reading windows and properties.
class SmallScreenDisplay {
public:
    explicit SmallScreenDisplay(const QString &display)
        : x_(XOpenDisplay(display.toLocal8Bit().constData()))
    {
    }
    ~SmallScreenDisplay()
    {
        if (x_)
            XCloseDisplay(x_);
    }
    SmallScreenDisplay(const SmallScreenDisplay &) = delete;
    SmallScreenDisplay &operator=(const SmallScreenDisplay &) = delete;

    bool ok() const { return x_ != nullptr; }

    // The area a desktop panel leaves, as its window manager announces it on the root window.
    void announceWorkArea(const QRect &area)
    {
        const long value[] = {area.x(), area.y(), area.width(), area.height()};
        XChangeProperty(x_, DefaultRootWindow(x_), XInternAtom(x_, "_NET_WORKAREA", False), XA_CARDINAL, 32,
            PropModeReplace, reinterpret_cast<const unsigned char *>(value), 4);
        XSync(x_, False);
    }

    // The work area announced on the root window (by the window manager or a panel), else the
    // whole screen.
    QRect workArea()
    {
        const std::optional<QList<long>> area = cardinals(DefaultRootWindow(x_), "_NET_WORKAREA");
        if (area && area->size() >= 4)
            return QRect(int(area->at(0)), int(area->at(1)), int(area->at(2)), int(area->at(3)));
        return QRect(0, 0, DisplayWidth(x_, DefaultScreen(x_)), DisplayHeight(x_, DefaultScreen(x_)));
    }

    // The viewable top-level client window of that name, the largest when several. The pill, a
    // utility window, bears the hub's name and is up first: it is never the one meant.
    std::optional<Window> clientNamed(const QString &name)
    {
        std::optional<Window> found;
        int foundArea = 0;
        walk(DefaultRootWindow(x_), [&](Window window) {
            const bool same = title(window) == name && !isUtility(window);
            XWindowAttributes attributes{};
            if (same && XGetWindowAttributes(x_, window, &attributes) && attributes.map_state == IsViewable
                && attributes.width * attributes.height > foundArea) {
                foundArea = attributes.width * attributes.height;
                found = window;
            }
        });
        return found;
    }

    // The window's client area on the screen.
    QRect client(Window window)
    {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(x_, window, &attributes))
            return {};
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(x_, window, DefaultRootWindow(x_), 0, 0, &x, &y, &child);
        return QRect(x, y, attributes.width, attributes.height);
    }

    // The whole frame: the client area and the decorations the window manager announces
    // around it.
    QRect frame(Window window)
    {
        const QRect inside = client(window);
        const std::optional<QList<long>> extents = cardinals(window, "_NET_FRAME_EXTENTS");
        if (!extents || extents->size() < 4)
            return inside;
        return inside.adjusted(
            -int(extents->at(0)), -int(extents->at(2)), int(extents->at(1)), int(extents->at(3)));
    }

private:
    // The window's title as the desktop shows it (_NET_WM_NAME, in UTF-8).
    QString title(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(x_, window, XInternAtom(x_, "_NET_WM_NAME", False), 0, 256, False,
                XInternAtom(x_, "UTF8_STRING", False), &type, &format, &count, &left, &data)
                != Success
            || !data)
            return {};
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
        XFree(data);
        return text;
    }

    template <typename Visit> void walk(Window window, const Visit &visit)
    {
        visit(window);
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x_, window, &root, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count; ++i)
            walk(children[i], visit);
        if (children)
            XFree(children);
    }

    bool isUtility(Window window)
    {
        const Atom utility = XInternAtom(x_, "_NET_WM_WINDOW_TYPE_UTILITY", False);
        const std::optional<QList<long>> types = cardinals(window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
        return types && types->contains(long(utility));
    }

    std::optional<QList<long>> cardinals(Window window, const char *property, Atom type = XA_CARDINAL)
    {
        Atom found = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(x_, window, XInternAtom(x_, property, False), 0, 16, False, type, &found,
                &format, &count, &left, &data)
                != Success
            || !data)
            return std::nullopt;
        QList<long> values;
        for (unsigned long i = 0; i < count; ++i)
            values.append(reinterpret_cast<long *>(data)[i]);
        XFree(data);
        return values;
    }

    Display *x_;
};

struct SmallScreen {
    const char *label;
    QSize screen;
    // A top panel of that height, announced without a window manager; 0: none.
    int panel;
    bool windowManager;
};

void PrintTo(const SmallScreen &c, std::ostream *os)
{
    *os << c.label;
}

class HubFitsSmallScreen : public ::testing::TestWithParam<SmallScreen> {
protected:
    void SetUp() override { signed_in_program::seedSignedInUser(); }

    void TearDown() override
    {
        if (parlio.state() != QProcess::NotRunning) {
            parlio.terminate();
            if (!parlio.waitForFinished(10000))
                parlio.kill();
        }
        if (manager.state() != QProcess::NotRunning) {
            manager.terminate();
            manager.waitForFinished(5000);
        }
    }

    bool startManager(const QString &display)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        manager.setProcessEnvironment(environment);
        manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!manager.waitForStarted(5000))
            return false;
        // The manager runs once it announces its work area.
        return QTest::qWaitFor(
            [&] {
                QProcess query;
                query.setProcessEnvironment(environment);
                query.start(QStringLiteral("xdotool"), {QStringLiteral("get_desktop")});
                return query.waitForFinished(5000) && query.exitCode() == 0;
            },
            10000);
    }

    // A click in the middle of an accessible object, with the private server's pointer.
    static bool clickOn(const QString &display, const platform::AccessibleRef &object)
    {
        const std::optional<QRect> box = screen_reader::extents(object);
        if (!box)
            return false;
        QProcess click;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        click.setProcessEnvironment(environment);
        click.start(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(box->center().x()),
                QString::number(box->center().y()), QStringLiteral("click"), QStringLiteral("1")});
        return click.waitForFinished(5000) && click.exitCode() == 0;
    }

    // Waits until the window of that name is up and its frame has settled inside the work
    // area (the program brings it there once the manager has framed it); the frame at the end.
    std::optional<QRect> settledFrame(SmallScreenDisplay &x, const QString &name, const QRect &area)
    {
        std::optional<Window> window;
        if (!QTest::qWaitFor([&] { return (window = x.clientNamed(name)).has_value(); }, 60000))
            return std::nullopt;
        // Brought inside, else judged as it stands; then a moment more: nothing moves it out again.
        static_cast<void>(QTest::qWaitFor([&] { return area.contains(x.frame(*window)); }, 10000));
        QTest::qWait(1000);
        return x.frame(*window);
    }

    QProcess parlio;
    QProcess manager;
};

TEST_P(HubFitsSmallScreen, WindowsInsideTheWorkAreaWithTheSidebarFootInSight)
{
    const SmallScreen &c = GetParam();
    test_x11::PrivateXServer server({QStringLiteral("-screen"), QStringLiteral("0"),
        QStringLiteral("%1x%2x24").arg(c.screen.width()).arg(c.screen.height())});
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start: " << server.said().toStdString();
    SmallScreenDisplay x(server.display());
    ASSERT_TRUE(x.ok());
    if (c.panel > 0)
        x.announceWorkArea(QRect(0, c.panel, c.screen.width(), c.screen.height() - c.panel));
    if (c.windowManager) {
        ASSERT_TRUE(startManager(server.display()))
            << "openbox is not installed (scripts/debian-packages.txt)";
    }
    const QRect area = x.workArea();
    ASSERT_TRUE(area.isValid());

    parlio.setProcessEnvironment(smallScreenEnvironment(server.display()));
    parlio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    parlio.start(QString::fromLocal8Bit(qgetenv("PARLIO_BINARY")), {});
    ASSERT_TRUE(parlio.waitForStarted(5000));
    const qint64 pid = parlio.processId();

    const std::optional<QRect> hub = settledFrame(x, QStringLiteral("Parlio"), area);
    ASSERT_TRUE(hub) << "no hub window";
    EXPECT_TRUE(area.contains(*hub)) << "hub frame " << hub->x() << "," << hub->y() << " " << hub->width()
                                     << "×" << hub->height();
    const std::optional<Window> hubClient = x.clientNamed(QStringLiteral("Parlio"));
    ASSERT_TRUE(hubClient);
    const QRect hubInside = x.client(*hubClient);

    // The sidebar's foot, its last row first: each whole inside the window and the work area.
    // The account's row shows once the session is read, which may come after the quit row.
    for (const QString &name : {QStringLiteral("Quitter Parlio"), QStringLiteral("Mon compte")}) {
        std::optional<platform::AccessibleRef> button;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (button = signed_in_program::shownButton(pid, name)).has_value(); }, 30000))
            << name.toStdString() << " not shown among "
            << screen_reader::shownTexts(pid).join(u'|').toStdString();
        const std::optional<QRect> box = screen_reader::extents(*button);
        ASSERT_TRUE(box) << name.toStdString();
        EXPECT_TRUE(hubInside.contains(*box) && area.contains(*box))
            << name.toStdString() << " at " << box->x() << "," << box->y() << " " << box->width() << "×"
            << box->height() << ", the window's inside " << hubInside.x() << "," << hubInside.y() << " "
            << hubInside.width() << "×" << hubInside.height();
    }

    // The account row opens the settings, which fit as well.
    const std::optional<platform::AccessibleRef> account
        = signed_in_program::shownButton(pid, QStringLiteral("Mon compte"));
    ASSERT_TRUE(account);
    ASSERT_TRUE(clickOn(server.display(), *account));
    const std::optional<QRect> settings = settledFrame(x, QStringLiteral("Réglages"), area);
    ASSERT_TRUE(settings) << "no settings window";
    EXPECT_TRUE(area.contains(*settings)) << "settings frame " << settings->x() << "," << settings->y() << " "
                                          << settings->width() << "×" << settings->height();
}

INSTANTIATE_TEST_SUITE_P(Screens, HubFitsSmallScreen,
    ::testing::Values(SmallScreen{"Screen800x600", {800, 600}, 0, false},
        SmallScreen{"Screen1024x600UnderATopPanel", {1024, 600}, 30, false},
        SmallScreen{"Screen800x600UnderOpenbox", {800, 600}, 0, true},
        SmallScreen{"Screen1024x600UnderOpenbox", {1024, 600}, 0, true}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
