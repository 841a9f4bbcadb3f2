// The walk of the focused window with a written accessibility tree, and the reading's
// start and delivery.
#include "app/names/screen_names.h"

#include "fakes/fake_accessibility.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <optional>

#include <gtest/gtest.h>

using Object = fakes::FakeAccessibility::Object;

namespace {

using platform::AccessibleFacts;
using platform::AccessibleRef;

constexpr qint64 pid = 4242;
const QString root = QStringLiteral("/org/a11y/atspi/accessible/root");

// Hands the test's tree to the reading's worker thread (the test only reads it meanwhile),
// each call taking `delayMs`. With a `deadline`, it counts the calls begun after it expired.
class Borrowed final : public platform::Accessibility {
public:
    Borrowed(fakes::FakeAccessibility &tree, int delayMs, std::optional<QDeadlineTimer> deadline = {})
        : tree_(tree)
        , delayMs_(delayMs)
        , deadline_(deadline)
    {
    }
    int lateCalls() const { return lateCalls_; }
    std::optional<AccessibleRef> focusedElement(qint64 p) override { return wait(), tree_.focusedElement(p); }
    std::optional<AccessibleFacts> facts(const AccessibleRef &o) override { return wait(), tree_.facts(o); }
    std::optional<QString> selectedText(const AccessibleRef &o) override
    {
        return wait(), tree_.selectedText(o);
    }
    std::optional<QString> text(const AccessibleRef &o) override { return wait(), tree_.text(o); }
    std::optional<QString> name(const AccessibleRef &o) override { return wait(), tree_.name(o); }
    QList<AccessibleRef> children(const AccessibleRef &o, int limit) override
    {
        return wait(), tree_.children(o, limit);
    }
    std::optional<AccessibleRef> application(qint64 p) override { return wait(), tree_.application(p); }
    bool answers(qint64 p) override { return tree_.answers(p); }

private:
    void wait()
    {
        if (deadline_ && deadline_->hasExpired())
            ++lateCalls_;
        if (delayMs_ > 0)
            QThread::msleep(ulong(delayMs_));
    }
    fakes::FakeAccessibility &tree_;
    int delayMs_;
    std::optional<QDeadlineTimer> deadline_;
    int lateCalls_ = 0;
};

quint64 stateBit(platform::AccessibleState state)
{
    return quint64(1) << int(state);
}

const quint64 drawn
    = stateBit(platform::AccessibleState::Showing) | stateBit(platform::AccessibleState::Visible);

// An object drawn on the screen unless `states` says otherwise.
AccessibleFacts factsOf(const QString &role, bool text = false, bool active = false, quint64 states = drawn)
{
    AccessibleFacts facts;
    facts.role = role;
    facts.text = text;
    facts.states = states;
    if (active)
        facts.states |= stateBit(platform::AccessibleState::Active);
    return facts;
}

class ScreenWalk : public ::testing::Test {
protected:
    AccessibleRef add(const QString &path, Object object) { return tree.add(pid, path, std::move(object)); }
    AccessibleRef label(const QString &path, const QString &text)
    {
        return add(path, Object{factsOf(QStringLiteral("label"), true), {}, text, text, {}});
    }
    // The application with one inactive and one active window holding `children`.
    AccessibleRef window(QList<AccessibleRef> children)
    {
        const AccessibleRef other = add(QStringLiteral("/other"),
            Object{factsOf(QStringLiteral("frame")), {}, {}, QStringLiteral("Autre Fenêtre"),
                {label(QStringLiteral("/other/label"), QStringLiteral("Caché"))}});
        const AccessibleRef front = add(QStringLiteral("/front"),
            Object{factsOf(QStringLiteral("frame"), false, true), {}, {}, QStringLiteral("Discussion"),
                children});
        add(root, Object{factsOf(QStringLiteral("application")), {}, {}, {}, {other, front}});
        return front;
    }
    QString collect(int delayMs = 0, int budgetMs = ScreenNames::budgetMs)
    {
        Borrowed accessibility(tree, delayMs);
        return ScreenNames::collect(accessibility, pid, QDeadlineTimer(budgetMs));
    }

    fakes::FakeAccessibility tree;
};

TEST_F(ScreenWalk, ReadsTheActiveWindowBreadthFirstAndNeverAPasswordField)
{
    const AccessibleRef secretLabel = label(QStringLiteral("/pw/inner"), QStringLiteral("Sous Secret"));
    const AccessibleRef password = add(QStringLiteral("/pw"),
        Object{factsOf(QStringLiteral("password text"), true), {}, QStringLiteral("CodeSecret42"),
            QStringLiteral("Mot de passe"), {secretLabel}});
    const AccessibleRef deep = label(QStringLiteral("/panel/deep"), QStringLiteral("Profond"));
    const AccessibleRef panel
        = add(QStringLiteral("/panel"), Object{factsOf(QStringLiteral("panel")), {}, {}, {}, {deep}});
    // A field whose text and name differ gives both; a decomposed é arrives composed.
    const AccessibleRef field = add(QStringLiteral("/field"),
        Object{factsOf(QStringLiteral("text"), true), {}, QStringLiteral("Rene\u0301e"),
            QStringLiteral("Message"), {}});
    window({panel, label(QStringLiteral("/l1"), QStringLiteral("Marie Curie")), password, field});

    EXPECT_EQ(collect(), QStringLiteral("Discussion\nMarie Curie\nRen\u00e9e\nMessage\nProfond"));
}

// What a GTK editor's window holds (Mousepad): a menu bar whose closed menus keep every item
// in the tree, a closed popup, a hidden button, and one text view on screen. Only the drawn
// objects are read, and nothing under a hidden one, even an item that still says it is drawn
// (as a toolkit may leave it when its popup closed).
TEST_F(ScreenWalk, ShowingOnlyReadsTheDrawnTextsNotTheClosedMenus)
{
    const quint64 showingOnly = stateBit(platform::AccessibleState::Showing);
    const quint64 visibleOnly = stateBit(platform::AccessibleState::Visible);
    const auto object = [&](const QString &path, const QString &role, const QString &name, quint64 states,
                            QList<AccessibleRef> children = {}) {
        return add(path, Object{factsOf(role, false, false, states), {}, {}, name, children});
    };
    QList<AccessibleRef> fileItems;
    for (const QString &word : {QStringLiteral("Revert"), QStringLiteral("Save"), QStringLiteral("Quentin")})
        fileItems << object(
            QStringLiteral("/menu/file/") + word, QStringLiteral("menu item"), word, visibleOnly);
    const AccessibleRef fileMenu
        = object(QStringLiteral("/menu/file"), QStringLiteral("menu"), QStringLiteral("Fichier"), drawn,
            {object(QStringLiteral("/menu/file/popup"), QStringLiteral("menu"), QStringLiteral("Fichier"),
                visibleOnly, fileItems)});
    const AccessibleRef menuBar
        = object(QStringLiteral("/menu"), QStringLiteral("menu bar"), {}, drawn, {fileMenu});
    const AccessibleRef closedPopup = object(QStringLiteral("/popup"), QStringLiteral("window"), {}, 0,
        {object(QStringLiteral("/popup/undo"), QStringLiteral("menu item"), QStringLiteral("Undo"), drawn),
            object(QStringLiteral("/popup/paste"), QStringLiteral("menu item"), QStringLiteral("Paste"),
                drawn)});
    const AccessibleRef hiddenButton
        = object(QStringLiteral("/find"), QStringLiteral("push button"), QStringLiteral("Find"), 0);
    const AccessibleRef offscreenButton = object(
        QStringLiteral("/indent"), QStringLiteral("push button"), QStringLiteral("Indent"), showingOnly);
    const AccessibleRef view = add(QStringLiteral("/view"),
        Object{factsOf(QStringLiteral("text"), true), {},
            QStringLiteral("Bonjour Marie, à demain. Bonjour Karim\nNASA SNCF"), {}, {}});
    window({menuBar, closedPopup, hiddenButton, offscreenButton, view});

    EXPECT_EQ(ScreenNames::names(collect(), {}),
        (QStringList{QStringLiteral("Discussion"), QStringLiteral("Marie"), QStringLiteral("Karim"),
            QStringLiteral("NASA"), QStringLiteral("SNCF"), QStringLiteral("Fichier")}));
}

TEST_F(ScreenWalk, StopsAtItsLimits)
{
    // The first 80 children of an element are queued.
    QList<AccessibleRef> many;
    for (int i = 0; i < 100; ++i)
        many << label(QStringLiteral("/c%1").arg(i), QStringLiteral("Nom%1").arg(i));
    window(many);
    QStringList texts = collect().split(u'\n');
    EXPECT_EQ(texts.size(), 81);
    EXPECT_EQ(texts.constLast(), QStringLiteral("Nom79"));

    // 600 elements: the window and a chain of 599 below it.
    tree.objects.clear();
    AccessibleRef below = label(QStringLiteral("/chain/700"), QStringLiteral("x"));
    for (int i = 699; i >= 1; --i) {
        below = add(QStringLiteral("/chain/%1").arg(i),
            Object{factsOf(QStringLiteral("label"), true), {}, QStringLiteral("x"), {}, {below}});
    }
    window({below});
    EXPECT_EQ(collect().split(u'\n').size(), 600);

    // 20,000 characters: the element that crosses the line is the last one read.
    tree.objects.clear();
    QList<AccessibleRef> big;
    for (int i = 0; i < 5; ++i)
        big << label(QStringLiteral("/big%1").arg(i), QString(6000, u'a'));
    window(big);
    texts = collect().split(u'\n');
    EXPECT_EQ(texts.size(), 1 + 4); // the title, then 4 × 6000 characters
}

TEST_F(ScreenWalk, NoActiveWindowNoAnswerAndTheDeadline)
{
    EXPECT_EQ(collect(), QString()); // the application does not answer
    add(root, Object{factsOf(QStringLiteral("application")), {}, {}, {}, {}});
    EXPECT_EQ(collect(), QString()); // no window at all

    QList<AccessibleRef> many;
    for (int i = 0; i < 80; ++i)
        many << label(QStringLiteral("/s%1").arg(i), QStringLiteral("Nom%1").arg(i));
    window(many);
    // Each call takes at least 20 ms, so a second holds at most 50 of them: fewer than the 80
    // labels need. The walk stops at its deadline: no call begins after it, but for one that
    // passed its check just before (the thread may be put aside between the two).
    const QDeadlineTimer deadline(1000);
    Borrowed accessibility(tree, 20, deadline);
    const QString text = ScreenNames::collect(accessibility, pid, deadline);
    EXPECT_LE(accessibility.lateCalls(), 1);
    EXPECT_GT(text.split(u'\n').size(), 1);
    EXPECT_LT(text.split(u'\n').size(), 20);
}

TEST_F(ScreenWalk, ReadAnswersAtOnceWhenItMustNotRead)
{
    int makes = 0;
    const ScreenNames reader([&]() -> std::unique_ptr<platform::Accessibility> {
        ++makes;
        return std::make_unique<Borrowed>(tree, 0);
    });
    platform::RunningApp app;
    app.pid = pid;
    const auto readNow = [&reader](const std::optional<platform::RunningApp> &target) {
        std::optional<QStringList> got;
        reader.read(target, [&](QStringList names) { got = names; });
        return got;
    };
    EXPECT_EQ(readNow(std::nullopt), QStringList());
    platform::RunningApp own;
    own.pid = QCoreApplication::applicationPid();
    EXPECT_EQ(readNow(own), QStringList());
    Prefs::d().setValue(QStringLiteral("screenNames"), false);
    EXPECT_EQ(readNow(app), QStringList());
    EXPECT_EQ(makes, 0);
}

TEST_F(ScreenWalk, ReadDeliversTheNamesOnTheMainThread)
{
    Prefs::d().setValue(QStringLiteral("vocabulary"), QStringLiteral("Paul"));
    window({label(QStringLiteral("/a"), QStringLiteral("Marie")),
        label(QStringLiteral("/b"), QStringLiteral("Paul")),
        label(QStringLiteral("/c"), QStringLiteral("Réunion avec la SNCF"))});
    const ScreenNames reader([&] { return std::make_unique<Borrowed>(tree, 0); });
    platform::RunningApp app;
    app.pid = pid;
    std::optional<QStringList> got;
    QThread *thread = nullptr;
    reader.read(app, [&](QStringList names) {
        got = names;
        thread = QThread::currentThread();
    });
    EXPECT_FALSE(got); // not before the walk
    const QDeadlineTimer deadline(3000);
    while (!got && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(got);
    // "Réunion" opens a four-word sentence; Paul is known.
    EXPECT_EQ(
        *got, (QStringList{QStringLiteral("Discussion"), QStringLiteral("Marie"), QStringLiteral("SNCF")}));
    EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

} // namespace
