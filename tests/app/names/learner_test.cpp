// Following a field after a paste with a written accessibility tree, a timeline the test
// moves and the scripted relay: what is compared, asked, stored and logged.
#include "app/names/learner.h"

#include "audio/relay/relay.h"
#include "fakes/fake_accessibility.h"
#include "fakes/fake_accessibility_bus.h"
#include "fakes/fake_desktop_windows.h"
#include "fakes/fake_relay.h"
#include "fakes/manual_timeline.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

using Object = fakes::FakeAccessibility::Object;

namespace {

using fakes::FakeRelay;

// Process that owns both the front window and the field. Removing this pid from `focused` is how
// the tests make the user leave the field.
constexpr qint64 targetPid = 5151;
// The handler stores prefixed messages without the prefix, so every expected line in these tests
// is written without it.
const QString prefix = QStringLiteral("Parlio apprentissage : ");

// A function-local static, so the free message handler, which has no fixture, can still reach the
// list. Each SetUp clears it.
QStringList &captured()
{
    static QStringList lines;
    return lines;
}
// The handler that was active before SetUp. Messages without the prefix go on to it, and TearDown
// puts it back.
QtMessageHandler previous = nullptr;
void keep(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A prefixed message is only stored, never forwarded. Any other message goes to the earlier
    // handler, and only if there was one.
    if (message.startsWith(prefix))
        captured() << message.mid(prefix.size());
    else if (previous)
        previous(type, context, message);
}

// Each fake is created here, handed to its platform install by unique_ptr, and kept as a raw
// pointer so the test can change it while the learner runs.
class LearnerFlow : public ::testing::Test {
public:
    void SetUp() override
    {
        relay = std::make_unique<FakeRelay>();
        captured().clear();
        // Installed before any watch starts, so every learner log line of the test is caught.
        previous = qInstallMessageHandler(keep);
        auto tree = std::make_unique<fakes::FakeAccessibility>();
        accessibility = tree.get();
        platform::Accessibility::install(std::move(tree));
        auto desk = std::make_unique<fakes::FakeDesktopWindows>();
        // The front window belongs to targetPid, the same process the field is added under below.
        desk->front = platform::WindowFacts{77, targetPid, QStringLiteral("cible"), QStringLiteral("Cible")};
        windows = desk.get();
        platform::DesktopWindows::install(std::move(desk));
        auto line = std::make_unique<fakes::ManualTimeline>();
        timeline = line.get();
        platform::Timeline::install(std::move(line));
        // Starts enabled. NothingIsReadWhenItMustNotBe turns `enabled` off to check that a watch
        // then reads nothing.
        auto bus = std::make_unique<fakes::FakeAccessibilityBus>(true);
        this->bus = bus.get();
        platform::AccessibilityBus::install(std::move(bus));
        // The field lives at /field, where show() later rewrites its text. Its facts come from
        // textFacts(), so it counts as a readable text field.
        field = accessibility->add(targetPid, QStringLiteral("/field"),
            Object{textFacts(), {}, QString(), QStringLiteral("Message"), {}}, true);
        // Taken after all fakes are installed. Later tests dereference it through app->name, so it
        // must be set.
        app = platform::frontApplication();
    }

    void TearDown() override { qInstallMessageHandler(previous); }

    // A plain readable field: role "text" with the text flag on. The password check reuses it and
    // changes only the role.
    static platform::AccessibleFacts textFacts()
    {
        platform::AccessibleFacts facts;
        facts.role = QStringLiteral("text");
        facts.text = true;
        return facts;
    }
    // Rewrites the field in place. The learner sees the new text only on its next read, which a
    // timeline advance triggers.
    void show(const QString &text) { accessibility->objects[QStringLiteral("/field")].text = text; }
    void watch(const QString &pasted)
    {
        // Each delivery appends one list to `learned`, so comparing the whole list also checks how
        // many times the callback ran.
        Learner::watch(pasted, app, [this](QStringList words) { learned << words; });
    }
    // Reads at 0.5 s, follows at each second, then the user leaves the field.
    void leaveAfter(int ticks)
    {
        // With ticks = 3 the timeline moves 0.5 s, then 3 s, then 1 s after focus is gone: 4.5 s
        // in all.
        timeline->advance(500);
        timeline->advance(1000 * ticks);
        accessibility->focused.remove(targetPid);
        // This last second lets the learner notice that the field lost focus.
        timeline->advance(1000);
    }
    // Relay answers arrive through the event loop, not the manual timeline, so events are pumped
    // in 10 ms slices. `done` is checked once more after the loop, so a result arriving at the
    // deadline still counts.
    bool waitFor(const std::function<bool()> &done, int ms = 3000)
    {
        const QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    std::unique_ptr<FakeRelay> relay;
    fakes::FakeAccessibility *accessibility = nullptr;
    fakes::FakeDesktopWindows *windows = nullptr;
    fakes::ManualTimeline *timeline = nullptr;
    fakes::FakeAccessibilityBus *bus = nullptr;
    // Outcomes uses this reference to give the field its focus back before each case.
    platform::AccessibleRef field;
    std::optional<platform::RunningApp> app;
    QList<QStringList> learned;
};

TEST_F(LearnerFlow, ACorrectedNameBecomesAVocabularyWord)
{
    // The relay keeps two words, yet the test expects only Dupont to be learned, since Dupont is
    // the only word sent.
    relay->answer(FakeRelay::text(QStringLiteral("{\"mots\": [\"Dupont\", \"Autre\"]}")));
    show(QStringLiteral("Salut, Rendez-vous avec Jean Dupond"));
    watch(QStringLiteral("Rendez-vous avec Jean Dupond"));
    // The first read, at 0.5 s, sees the uncorrected text after "Salut, " and finds the paste
    // there. The correction comes only afterwards.
    timeline->advance(500);
    show(QStringLiteral("Salut, Rendez-vous avec Jean Dupont"));
    timeline->advance(1000);
    // The user leaves after one second of following.
    accessibility->focused.remove(targetPid);
    timeline->advance(1000);

    ASSERT_TRUE(waitFor([&] { return !learned.isEmpty(); }));
    EXPECT_EQ(learned, QList<QStringList>{{QStringLiteral("Dupont")}});
    // Dupont is appended after the three default words, joined by ", ".
    EXPECT_EQ(
        Prefs::d().text(QStringLiteral("vocabulary")), QStringLiteral("Nimbo, Parlio, Lustrin, Dupont"));
    EXPECT_EQ(captured(),
        (QStringList{QStringLiteral("suivi du champ dans ") + app->name, QStringLiteral("candidats : Dupont"),
            QStringLiteral("appris : Dupont")}));
    // Exactly one request is made. Its body carries the candidates, the classify prompt, the model
    // name, the JSON flag and the effort.
    ASSERT_EQ(relay->posts().size(), 1);
    const QJsonObject body = relay->posts().constFirst().json();
    EXPECT_EQ(body.value(QStringLiteral("texte")).toString(), QStringLiteral("Dupont"));
    EXPECT_EQ(body.value(QStringLiteral("system")).toString(), Learner::classifyPrompt());
    EXPECT_EQ(body.value(QStringLiteral("modele")).toString(), QStringLiteral("rapide"));
    EXPECT_EQ(body.value(QStringLiteral("json")), QJsonValue(true));
    EXPECT_EQ(body.value(QStringLiteral("effort")).toString(), QStringLiteral("low"));
}

TEST_F(LearnerFlow, AnAnswerThatIsNotJsonTeachesNothing)
{
    // A bare word is not a JSON object with `mots`, so the candidate is refused.
    relay->answer(FakeRelay::text(QStringLiteral("Dupont")));
    show(QStringLiteral("Rendez-vous avec Jean Dupond"));
    watch(QStringLiteral("Rendez-vous avec Jean Dupond"));
    timeline->advance(500);
    show(QStringLiteral("Rendez-vous avec Jean Dupont"));
    leaveAfter(1);
    // Three lines: the following, the candidates, then the refusal.
    ASSERT_TRUE(waitFor([&] { return captured().size() == 3; }));
    EXPECT_EQ(captured().constLast(), QStringLiteral("refusés par l'IA : Dupont"));
    // The vocabulary setting stays unset, not just unchanged.
    EXPECT_FALSE(Prefs::d().text(QStringLiteral("vocabulary")));
    EXPECT_TRUE(learned.isEmpty());
}

TEST_F(LearnerFlow, Outcomes)
{
    struct Case {
        const char *what;
        QString field; // before the paste is looked for
        QString pasted;
        std::function<void(LearnerFlow &)> user; // after the paste was found
        QStringList lines;
    };
    // All cases share this paste. They differ in the field's text before it and in what the user
    // does after the first read.
    const QString paste = QStringLiteral("Rendez-vous avec Jean Dupond");
    const QString following = QStringLiteral("suivi du champ dans ") + app->name;
    // "never found": the field holds "Autre chose", 5 + 1 + 5 = 11 characters, which is the count
    // in the log. "typed in front": both the word before the paste and the name change, so the
    // surroundings no longer match.
    const QList<Case> cases{
        {"unchanged", paste, paste, {}, {following, QStringLiteral("aucune correction")}},
        {"typed in front of the paste", QStringLiteral("Salut Rendez-vous avec Jean Dupond, bises"), paste,
            [](LearnerFlow &t) { t.show(QStringLiteral("Bonjour Rendez-vous avec Jean Dupont, bises")); },
            {following, QStringLiteral("texte autour modifié, comparaison impossible")}},
        {"a change that is no name", paste, paste,
            [](LearnerFlow &t) { t.show(QStringLiteral("Rendez-vous avec Jean")); },
            {following, QStringLiteral("corrections sans nom à apprendre")}},
        {"the field emptied: the last text seen counts; no-break spaces match blanks",
            QStringLiteral("Rendez-vous\u00a0avec\u00a0Jean\u00a0Dupond"), paste,
            [](LearnerFlow &t) {
                // This correction is read at the next one-second follow, before the field is
                // emptied. That makes it the last text seen and the one compared.
                t.show(QStringLiteral("Rendez-vous avec Jean Dupont"));
                t.timeline->advance(1000);
                t.show(QString());
            },
            {following, QStringLiteral("candidats : Dupont"), QStringLiteral("refusés par l'IA : Dupont")}},
        {"never found", QStringLiteral("Autre chose"), paste, {},
            {QStringLiteral("texte collé introuvable dans le champ (11 caractères lus)")}},
    };
    // An empty word list, so every case that reaches the relay ends in a refusal.
    relay->answer(FakeRelay::text(QStringLiteral("{\"mots\": []}")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        captured().clear();
        // The previous case's leaveAfter removed the focus, so it is put back for each case.
        accessibility->focused.insert(targetPid, field);
        show(c.field);
        watch(c.pasted);
        timeline->advance(500);
        if (c.user)
            c.user(*this);
        leaveAfter(3);
        // The result is not asserted here, so a case that logs too few lines is reported by the
        // comparison below rather than here.
        waitFor([&] { return captured().size() >= c.lines.size(); });
        EXPECT_EQ(captured(), c.lines);
    }
}

// Four watches that must do nothing: a one-word paste, learning turned off, the bus disabled, and
// no application with no callback.
TEST_F(LearnerFlow, NothingIsReadWhenItMustNotBe)
{
    show(QStringLiteral("Dupond"));
    watch(QStringLiteral("Dupond")); // one word
    Prefs::d().setValue(QStringLiteral("learnWords"), false);
    watch(QStringLiteral("Jean Dupond"));
    // Restored before the next watch, so each watch tests only one reason.
    Prefs::d().setValue(QStringLiteral("learnWords"), true);
    bus->enabled = false;
    watch(QStringLiteral("Jean Dupond"));
    bus->enabled = true;
    Learner::watch(QStringLiteral("Jean Dupond"), std::nullopt, {});
    // Calls made on the fake tree. After 5 s it must not have grown, and nothing is logged.
    const int before = accessibility->calls;
    timeline->advance(5000);
    EXPECT_EQ(accessibility->calls, before);
    EXPECT_TRUE(captured().isEmpty());

    // A password field is never read.
    platform::AccessibleFacts secret = textFacts();
    // The text flag stays on: the role alone keeps the field unread.
    secret.role = QStringLiteral("password text");
    accessibility->objects[QStringLiteral("/field")].facts = secret;
    show(QStringLiteral("Jean Dupond"));
    watch(QStringLiteral("Jean Dupond"));
    // One read at 0.5 s is enough to log that the field has no readable text.
    timeline->advance(500);
    EXPECT_EQ(captured(), QStringList{QStringLiteral("champ sans texte lisible dans ") + app->name});
}

TEST_F(LearnerFlow, AKeptWordAlreadyKnownIsNotStoredAgain)
{
    relay->answer(FakeRelay::text(QStringLiteral("{\"mots\": [\"Dupont\"]}")));
    // Holding the answer lets the user change the vocabulary between the request and the reply.
    relay->server.hold();
    show(QStringLiteral("Rendez-vous avec Jean Dupond"));
    watch(QStringLiteral("Rendez-vous avec Jean Dupond"));
    timeline->advance(500);
    show(QStringLiteral("Rendez-vous avec Jean Dupont"));
    leaveAfter(1);
    ASSERT_TRUE(relay->waitForPosts(1));
    // The user adds the word by hand while the relay thinks.
    Prefs::d().setValue(QStringLiteral("vocabulary"), QStringLiteral("Zoé, DUPONT"));
    relay->server.release();
    waitFor([] { return false; }, 800); // gives the answer every chance to arrive
    EXPECT_TRUE(learned.isEmpty());
    EXPECT_EQ(Prefs::d().text(QStringLiteral("vocabulary")), QStringLiteral("Zoé, DUPONT"));
    // No "appris" line follows: the last line is still the candidates.
    EXPECT_EQ(captured().constLast(), QStringLiteral("candidats : Dupont"));
}

} // namespace
