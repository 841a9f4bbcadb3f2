// The snippet form of the real program's hub, with the mouse and keyboard played through
// XTest on a private X server, and the form read through the accessibility bus as a screen
// reader reads it: a click low in the empty "Nimbo écrit" box goes to that box, Tab and
// Shift+Tab walk "Quand je dis", "Nimbo écrit" and "Ajouter", and Space on "Ajouter" adds.
#include "account/session_store.h"
#include "platform/accessibility.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "support/x11/x11_input.h"

#include "screen_reader.h"
#include "signed_in_program.h"

#include <QDateTime>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <optional>

namespace {

using platform::AccessibleRef;

bool has(const AccessibleRef &object, platform::AccessibleState state)
{
    const std::optional<platform::AccessibleFacts> facts = platform::Accessibility::shared().facts(object);
    return facts && facts->has(state);
}

// The object of that name and one of these roles, once it is drawn.
std::optional<AccessibleRef> shown(qint64 pid, const QString &name, const QStringList &roles)
{
    const std::optional<AccessibleRef> object = screen_reader::find(pid, name, roles);
    if (!object || !has(*object, platform::AccessibleState::Showing))
        return std::nullopt;
    return object;
}

QString textOf(const AccessibleRef &field)
{
    return platform::Accessibility::shared().text(field).value_or(QStringLiteral("(no answer)"));
}

// The keyboard and mouse of the X server, keys named by their keysym.
class Desk {
public:
    Desk()
        : display_(XOpenDisplay(nullptr))
    {
    }
    ~Desk()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    bool ok() const { return display_ && input_.ok(); }

    void tap(KeySym key, bool shifted = false)
    {
        const unsigned shift = XKeysymToKeycode(display_, XK_Shift_L);
        if (shifted)
            input_.press(shift);
        input_.tap(XKeysymToKeycode(display_, key));
        if (shifted)
            input_.release(shift);
        input_.sync();
    }
    void type(const QString &letters)
    {
        for (const QChar letter : letters)
            tap(XStringToKeysym(QString(letter).toLatin1().constData()));
    }
    // Gives the keyboard to the top-level window under `at`, as a window manager does.
    bool focusWindowAt(QPoint at)
    {
        Window root = DefaultRootWindow(display_);
        Window child = None;
        int x = 0, y = 0;
        if (!XTranslateCoordinates(display_, root, root, at.x(), at.y(), &x, &y, &child) || child == None)
            return false;
        XSetInputFocus(display_, child, RevertToParent, CurrentTime);
        XSync(display_, False);
        return true;
    }
    void click(QPoint at)
    {
        input_.moveTo(at.x(), at.y());
        input_.button(1, true);
        input_.button(1, false);
        input_.sync();
    }

private:
    Display *display_;
    test_x11::XTestInput input_;
};

class SnippetFormOnTheHub : public ::testing::Test {
protected:
    void SetUp() override { signed_in_program::seedSignedInUser(); }
    void TearDown() override
    {
        if (parlio.state() != QProcess::NotRunning) {
            parlio.terminate();
            if (!parlio.waitForFinished(10000))
                parlio.kill();
        }
    }

    QProcess parlio;
};

TEST_F(SnippetFormOnTheHub, SnippetFormKeyboardAndPointerOnTheRealHub)
{
    parlio.setProcessEnvironment(signed_in_program::environment());
    parlio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    parlio.start(QString::fromLocal8Bit(qgetenv("PARLIO_BINARY")), {});
    ASSERT_TRUE(parlio.waitForStarted(5000));
    const qint64 pid = parlio.processId();
    const QStringList button{QStringLiteral("push button")};
    const QStringList field{QStringLiteral("text")};
    std::optional<AccessibleRef> snippets;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (snippets = shown(pid, QStringLiteral("Snippets"), button)).has_value(); }, 60000))
        << screen_reader::shownTexts(pid).join(u'|').toStdString();

    Desk desk;
    ASSERT_TRUE(desk.ok());
    const std::optional<QRect> row = screen_reader::extents(*snippets);
    ASSERT_TRUE(row);
    desk.click(row->center());
    std::optional<AccessibleRef> trigger, text, add;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            trigger = shown(pid, QStringLiteral("Quand je dis"), field);
            text = shown(pid, QStringLiteral("Nimbo écrit"), field);
            add = shown(pid, QStringLiteral("Ajouter"), button);
            return trigger && text && add;
        },
        20000))
        << screen_reader::shownTexts(pid).join(u'|').toStdString();
    // No window manager here: the hub's window is given the keyboard as a desktop gives it
    // to the window clicked. Then a click in "Quand je dis", and one low in the empty "Nimbo
    // écrit" box, which is 72 high from 6 above its editor's top.
    const std::optional<QRect> triggerBox = screen_reader::extents(*trigger);
    const std::optional<QRect> editor = screen_reader::extents(*text);
    ASSERT_TRUE(triggerBox && editor);
    ASSERT_TRUE(desk.focusWindowAt(triggerBox->center()));
    desk.click(triggerBox->center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return has(*trigger, platform::AccessibleState::Focused); }, 10000));
    desk.click({editor->center().x(), editor->top() - 6 + 72 - 10});
    EXPECT_TRUE(QTest::qWaitFor([&] { return has(*text, platform::AccessibleState::Focused); }, 10000));
    desk.type(QStringLiteral("bises"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return textOf(*text) == QStringLiteral("bises"); }, 10000))
        << textOf(*text).toStdString();
    EXPECT_EQ(textOf(*trigger), QString());

    // Shift+Tab back to "Quand je dis", where the keys now go.
    desk.tap(XK_Tab, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return has(*trigger, platform::AccessibleState::Focused); }, 10000));
    desk.type(QStringLiteral("sig"));
    // Tab on to "Nimbo écrit" (where no tab is typed) and "Ajouter", Shift+Tab back, Tab again.
    const std::pair<bool, AccessibleRef> steps[]
        = {{false, *text}, {false, *add}, {true, *text}, {false, *add}};
    for (const auto &[backwards, lands] : steps) {
        desk.tap(XK_Tab, backwards);
        EXPECT_TRUE(QTest::qWaitFor([&] { return has(lands, platform::AccessibleState::Focused); }, 10000))
            << (backwards ? "Shift+Tab to " : "Tab to ") << lands.path.toStdString();
    }
    EXPECT_EQ(textOf(*trigger), QStringLiteral("sig"));
    EXPECT_EQ(textOf(*text), QStringLiteral("bises"));

    // Space adds: the snippet's row comes with its trash button, the form is emptied and
    // the keyboard goes back to its first field.
    desk.tap(XK_space);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shown(pid, QStringLiteral("Supprimer"), button).has_value(); }, 10000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return textOf(*text).isEmpty() && textOf(*trigger).isEmpty(); }, 10000));
    EXPECT_TRUE(has(*trigger, platform::AccessibleState::Focused));
}

} // namespace
