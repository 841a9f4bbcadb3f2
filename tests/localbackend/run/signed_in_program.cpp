/*
 * Prepares and drives the real program for tests that start it already signed in. seedSignedInUser
 * writes a session and two preference flags, so it has to run before the program is launched.
 * environment gives the program X11, its accessibility tree and a backend address. shownButton
 * finds a showing push button through screen_reader, and clickOn clicks the centre of an object's
 * on-screen box with XTest.
 */
#include "signed_in_program.h"

#include "screen_reader.h"

#include "account/session_store.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "support/x11/x11_input.h"

#include <QDateTime>

namespace signed_in_program {

void seedSignedInUser()
{
    StoredSession session;
    session.accessToken = QStringLiteral("jeton-acces");
    session.refreshToken = QStringLiteral("jeton-renouvellement");
    // Thirty days ahead, the session cannot expire during a test run.
    session.expiresAt = QDateTime::currentDateTimeUtc().addDays(30);
    session.email = QStringLiteral("camille@exemple.fr");
    session.userID = QStringLiteral("utilisatrice-1");
    session.firstName = QStringLiteral("Camille");
    SessionStore().save(session);
    Prefs::standard().setValue(QStringLiteral("onboardingDone"), true);
    Prefs::standard().setValue(QStringLiteral("sidebarTourDone"), true);
}

QProcessEnvironment environment(const QString &display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("PARLIO_BACKEND_URL"), QStringLiteral("http://127.0.0.1:9"));
    environment.insert(QStringLiteral("PARLIO_BACKEND_KEY"), QStringLiteral("cle-de-test"));
    // An empty display keeps this process's own DISPLAY.
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    return environment;
}

std::optional<platform::AccessibleRef> shownButton(qint64 pid, const QString &name)
{
    const std::optional<platform::AccessibleRef> button
        = screen_reader::find(pid, name, {QStringLiteral("push button")});
    if (!button)
        return std::nullopt;
    const std::optional<platform::AccessibleFacts> facts = platform::Accessibility::shared().facts(*button);
    // A button that is in the tree but not showing has no place on screen to click.
    if (!facts || !facts->has(platform::AccessibleState::Showing))
        return std::nullopt;
    return button;
}

bool clickOn(const platform::AccessibleRef &object)
{
    const std::optional<QRect> box = screen_reader::extents(object);
    if (!box)
        return false;
    test_x11::XTestInput mouse;
    if (!mouse.ok())
        return false;
    mouse.moveTo(box->center().x(), box->center().y());
    mouse.button(1, true);
    mouse.button(1, false);
    mouse.sync();
    return true;
}

} // namespace signed_in_program
