// The real program, installed (a copy outside any build tree, so that it looks for updates),
// on a private X server and session bus with its accessibility bus and no tray: its release
// feed on 127.0.0.1 announces a newer version, the pop-up shows it, and Parlio then quits with
// status 0, from the hub's "Quitter Parlio" as from SIGTERM.
#include "account/session_store.h"
#include "platform/accessibility.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "support/temp_home.h"

#include "fakes/fake_backend.h"

#include "signed_in_program.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <optional>

namespace {

const QString feedPath = QStringLiteral("/appcast.xml");

fakes::ScriptedAnswer feedAnnouncing(const char *version)
{
    fakes::ScriptedAnswer answer;
    answer.status = 200;
    answer.contentType = QByteArrayLiteral("application/rss+xml");
    answer.body
        = QByteArrayLiteral(
              R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><item>
<sparkle:shortVersionString>)")
        + version + QByteArrayLiteral(R"(</sparkle:shortVersionString>
<description><![CDATA[<ul><li>Plus rapide</li></ul>]]></description>
<link>http://127.0.0.1:9/telecharger</link></item></channel></rss>)");
    return answer;
}

// The program where an installed one would be: a folder with no build tree above it. A hard
// link costs nothing; another file system gets a copy.
QString installedCopy()
{
    const QString built = QString::fromLocal8Bit(qgetenv("PARLIO_BINARY"));
    const QString folder = test_support::tempHome() + QStringLiteral("/bin");
    QDir().mkpath(folder);
    const QString copy = folder + QStringLiteral("/parlio");
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(copy).constData()) != 0)
        QFile::copy(built, copy);
    return copy;
}

// The pop-up on screen: a window of the program's (it has no title) as wide as the normal
// card with its margin.
bool popupShown(qint64 pid)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
            QString::number(pid)});
    search.waitForFinished(5000);
    Display *x = XOpenDisplay(nullptr);
    if (!x)
        return false;
    bool found = false;
    for (const QString &id :
        QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        XWindowAttributes attributes{};
        found = found || (XGetWindowAttributes(x, id.toULong(), &attributes) && attributes.width == 380);
    }
    XCloseDisplay(x);
    return found;
}

enum class Ending { quitAction, sigterm };

struct QuitCase {
    const char *label;
    Ending ending;
};

class QuitAfterAnnouncement : public ::testing::TestWithParam<QuitCase> {
protected:
    void TearDown() override
    {
        if (parlio.state() != QProcess::NotRunning) {
            parlio.kill();
            parlio.waitForFinished(10000);
        }
    }

    fakes::FakeBackend feed;
    QProcess parlio;
};

TEST_P(QuitAfterAnnouncement, EndsWithStatusZero)
{
    signed_in_program::seedSignedInUser();
    feed.setAnswer(feedPath, feedAnnouncing("99.0.0"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("PARLIO_BACKEND_URL"), QStringLiteral("http://127.0.0.1:9"));
    environment.insert(QStringLiteral("PARLIO_BACKEND_KEY"), QStringLiteral("cle-de-test"));
    environment.insert(QStringLiteral("PARLIO_UPDATE_FEED"), feed.url().resolved(QUrl(feedPath)).toString());
    parlio.setProcessEnvironment(environment);
    parlio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    parlio.start(installedCopy(), {});
    ASSERT_TRUE(parlio.waitForStarted(5000));
    const qint64 pid = parlio.processId();

    // The first quiet check comes a few seconds after the launch.
    ASSERT_TRUE(QTest::qWaitFor([pid] { return popupShown(pid); }, 90000))
        << "the feed was asked " << feed.requests().size() << " times";

    if (GetParam().ending == Ending::quitAction) {
        std::optional<platform::AccessibleRef> quit;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return (quit = signed_in_program::shownButton(pid, QStringLiteral("Quitter Parlio")))
                    .has_value();
            },
            30000));
        ASSERT_TRUE(signed_in_program::clickOn(*quit));
    } else {
        parlio.terminate();
    }
    ASSERT_TRUE(parlio.waitForFinished(30000)) << "Parlio did not quit";
    EXPECT_EQ(parlio.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(parlio.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, QuitAfterAnnouncement,
    ::testing::Values(QuitCase{"QuitAction", Ending::quitAction}, QuitCase{"Sigterm", Ending::sigterm}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
