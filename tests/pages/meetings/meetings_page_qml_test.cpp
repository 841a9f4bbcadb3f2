// The meetings page and a meeting's detail offscreen, over a preview store and the real
// meeting controller on still parts: what they show for each state, and what their clicks do
// to the controller and the store.
#include "meetings_test_support.h"

#include "hub/hub_nav.h"
#include "meeting/meeting_store.h"
#include "pages/meeting_detail_model.h"

#include "support/markup_check.h"
#include "support/printers.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QFont>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using meetings_test::ControllerRig;
using test_support::allShownNamed;
using test_support::named;
using test_support::shownNamed;
using test_support::showsText;
using test_support::textsShowing;
using test_support::ViewLoader;

// Each test loads MeetingsPage into a 1000 by 800 view, with the shared store, the nav and the
// rig's controller as its properties, then finds items by object name.
class MeetingsPage : public ::testing::Test {
protected:
    // A preview store of `items` as the shared store, the one the controller changes.
    static MeetingStore &keep(QList<Meeting> items)
    {
        // The page and the controller must see the same store, so the list is installed as the
        // shared one and its reference returned for the test to change.
        MeetingStore::install(std::make_unique<MeetingStore>(std::move(items)));
        return MeetingStore::shared();
    }

    QQuickItem *load(MeetingStore &store)
    {
        page_ = loader_.load(QStringLiteral("MeetingsPage"),
            {{QStringLiteral("meetings"), QVariant::fromValue<QObject *>(&store)},
                {QStringLiteral("nav"), QVariant::fromValue<QObject *>(&nav_)},
                {QStringLiteral("controller"), QVariant::fromValue<QObject *>(&rig_.controller())}},
            {1000, 800}, ViewLoader::Sizing::Width);
        return page_;
    }

    // Clicks the first shown item named `name` whose text (or title) is `text`, if given.
    void clickShown(const QString &name)
    {
        // ASSERT_NE returns only from this helper, so a missing item skips the click but does not
        // end the calling test.
        QQuickItem *item = shownNamed(page_, name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        loader_.click(item);
    }

    bool shows(const char *utf8) { return showsText(page_, QString::fromUtf8(utf8)); }

    // Made before the view and gone after it, as in the application.
    ControllerRig rig_;
    // The nav starts on the meetings tab; tests name a meeting through setMeeting either before or
    // after loading.
    hub::HubNav nav_{hub::HubTab::Meetings};
    ViewLoader loader_{{QStringLiteral("Parlio.Pages")}};
    QQuickItem *page_ = nullptr;
};

Meeting withStatus(const QString &status, const QString &title)
{
    // Only the status changes from the finished meeting, and the status decides each card's badge.
    Meeting m = meetings_test::finished(title);
    m.status = status;
    return m;
}

TEST_F(MeetingsPage, AnEmptyStoreShowsTheIntroductionAndTheStartButton)
{
    MeetingStore &store = keep({});
    ASSERT_NE(load(store), nullptr) << loader_.warningText();
    EXPECT_TRUE(shows("Réunions"));
    EXPECT_TRUE(shows("Nimbo prend les notes pour toi"));
    // Its examples are call applications found on this desktop.
    EXPECT_TRUE(
        shows("Dès qu'un appel démarre (Discord, Zoom, Meet, WhatsApp, Telegram…), Nimbo te propose de "
              "prendre des notes. À la fin : résumé, décisions, actions et transcription."));
    EXPECT_TRUE(shows("Aucune réunion pour l'instant."));
    EXPECT_TRUE(shows("Préviens toujours les participants que tu prends des notes."));
    EXPECT_TRUE(shows("Prendre des notes"));
    // Without an account the start asks for one and records nothing.
    clickShown(QStringLiteral("startButton"));
    EXPECT_EQ(rig_.accountAsked, 1);
    EXPECT_EQ(rig_.micOpenings, 0);
    EXPECT_EQ(rig_.phase(), QStringLiteral("idle"));
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
}

// Only the "recording" phase turns the button into its stop form; its click ends the notes.
TEST_F(MeetingsPage, TheStartButtonFollowsTheExactRecordingPhase)
{
    MeetingStore &store = keep({});
    rig_.account = true;
    ASSERT_NE(load(store), nullptr) << loader_.warningText();
    clickShown(QStringLiteral("startButton"));
    // The start runs as a coroutine; settle lets it open the microphone and move the phase to
    // recording before the checks.
    loader_.settle();
    ASSERT_EQ(rig_.phase(), QStringLiteral("recording"));
    // The header's start names no application.
    ASSERT_EQ(store.items().size(), 1);
    EXPECT_EQ(store.items().first().appName, QString());
    EXPECT_EQ(store.items().first().appPath, QString());
    EXPECT_TRUE(shows("Nimbo prend des notes"));
    EXPECT_TRUE(shows("Terminer les notes"));
    // In its stop form the button's fill is drawn at about 0.35 alpha.
    const QColor fill = shownNamed(page_, QStringLiteral("startButton"))->property("color").value<QColor>();
    EXPECT_NEAR(fill.alphaF(), 0.35, 0.01);
    clickShown(QStringLiteral("startButton"));
    // Stopping closes the microphone once and hands the same stored meeting to processing; with no
    // gate set, processing finishes at once and the phase becomes done.
    loader_.settle();
    EXPECT_EQ(rig_.micStops, 1);
    ASSERT_EQ(rig_.processed.size(), 1);
    EXPECT_EQ(rig_.processed.first().id, store.items().first().id);
    EXPECT_EQ(rig_.phase(), QStringLiteral("done"));

    const QUuid recorded = store.items().first().id;
    // Every phase but recording, done included, keeps the start form and the introduction.
    for (const MeetingPhase &phase : {MeetingPhase::processing(),
             MeetingPhase::prompt(QStringLiteral("Zoom"), {}), MeetingPhase::done(recorded),
             MeetingPhase::failed(QStringLiteral("Micro indisponible")), MeetingPhase::idle()}) {
        rig_.controller().setPhase(phase);
        loader_.settle();
        EXPECT_TRUE(shows("Prendre des notes")) << phase.name().toStdString();
        EXPECT_TRUE(shows("Nimbo prend les notes pour toi")) << phase.name().toStdString();
    }
    // A new start from idle opens a second microphone, so micOpenings reaches 2.
    clickShown(QStringLiteral("startButton"));
    loader_.settle();
    EXPECT_EQ(rig_.micOpenings, 2);
    EXPECT_EQ(rig_.phase(), QStringLiteral("recording"));
    EXPECT_TRUE(shows("Terminer les notes"));
}

TEST_F(MeetingsPage, EachCardShowsItsBadgePreviewAndOpenItems)
{
    // Two of the three actions are done, leaving one open.
    Meeting twoOfThree = withStatus(meeting_status::recording, QStringLiteral("Un"));
    twoOfThree.actions = {{QStringLiteral("Toi"), QStringLiteral("a"), true},
        {QStringLiteral("Léa"), QStringLiteral("b"), true},
        {QStringLiteral("Toi"), QStringLiteral("c"), false}};
    Meeting allDone = withStatus(meeting_status::processing, QStringLiteral("Deux"));
    // Marking every action of the finished meeting done gives the zero count.
    for (MeetingAction &a : allDone.actions)
        a.done = true;
    Meeting noteOnly = withStatus(meeting_status::failed, QStringLiteral("Trois"));
    // With no summary and no actions, the failed card shows its note and no open-items line, so
    // there are four badges but three counts.
    noteOnly.summary.clear();
    noteOnly.actions.clear();
    noteOnly.note = QStringLiteral("Le service n'a pas répondu.");
    const Meeting twoOpen = withStatus(meeting_status::done, QStringLiteral("Quatre"));
    MeetingStore &store = keep({twoOfThree, allDone, noteOnly, twoOpen});
    ASSERT_NE(load(store), nullptr) << loader_.warningText();

    EXPECT_FALSE(shows("Aucune réunion pour l'instant."));
    QStringList badges;
    QStringList open;
    for (QQuickItem *badge : allShownNamed(page_, QStringLiteral("statusBadge")))
        badges << badge->property("text").toString();
    for (QQuickItem *line : allShownNamed(page_, QStringLiteral("openItems")))
        open << line->property("text").toString();
    EXPECT_EQ(badges,
        (QStringList{QStringLiteral("En cours"), QString::fromUtf8("Rédaction…"),
            QString::fromUtf8("À relancer"), QString::fromUtf8("Prêt")}));
    EXPECT_EQ(open,
        (QStringList{QString::fromUtf8("1 action à faire"), QString::fromUtf8("0 action à faire"),
            QString::fromUtf8("2 actions à faire")}));
    EXPECT_TRUE(shows("Le service n'a pas répondu."));
    // Only the three cards that keep the finished meeting's summary preview "Le budget tient.".
    EXPECT_EQ(textsShowing(page_, QStringLiteral("Le budget tient.")).size(), 3);
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
}

TEST_F(MeetingsPage, ACardClickOpensTheDetailAndKeepsTheTab)
{
    const Meeting first = meetings_test::finished(QStringLiteral("Premier"));
    const Meeting second = meetings_test::finished(QStringLiteral("Second"));
    MeetingStore &store = keep({first, second});
    ASSERT_NE(load(store), nullptr) << loader_.warningText();
    // Cards keep the store's order, so index 1 is "Second"; the click sets nav's meeting, leaves
    // the tab on meetings and hides the list.
    loader_.click(allShownNamed(page_, QStringLiteral("meetingCard")).at(1));
    EXPECT_EQ(nav_.meeting(), second.id);
    EXPECT_EQ(nav_.tab(), hub::HubTab::Meetings);
    loader_.settle();
    ASSERT_NE(shownNamed(page_, QStringLiteral("meetingDetail")), nullptr);
    EXPECT_EQ(shownNamed(page_, QStringLiteral("detailTitle"))->property("text").toString(),
        QStringLiteral("Second"));
    EXPECT_EQ(named(page_, QStringLiteral("meetingList"))->isVisible(), false);

    // Deleted elsewhere while it shows: back to the list.
    store.remove(second.id);
    loader_.settle();
    EXPECT_EQ(shownNamed(page_, QStringLiteral("meetingDetail")), nullptr);
    EXPECT_TRUE(shows("Premier"));
}

TEST_F(MeetingsPage, AMeetingNamedButMissingShowsTheList)
{
    MeetingStore &store = keep({meetings_test::finished()});
    // A new random id names no stored meeting, so the page shows the list instead of an empty
    // detail.
    nav_.setMeeting(QUuid::createUuid());
    ASSERT_NE(load(store), nullptr) << loader_.warningText();
    EXPECT_EQ(shownNamed(page_, QStringLiteral("meetingDetail")), nullptr);
    EXPECT_TRUE(shows("Budget Q3"));
}

TEST_F(MeetingsPage, ALongTitleStaysOnOneLineWithTheBadgeAtTheRight)
{
    // Thirty repeats of the phrase far exceed the card's width.
    MeetingStore &store = keep({meetings_test::finished(QStringLiteral("Très long titre ").repeated(30))});
    ASSERT_NE(load(store), nullptr) << loader_.warningText();
    QQuickItem *card = shownNamed(page_, QStringLiteral("meetingCard"));
    QQuickItem *title = shownNamed(page_, QStringLiteral("cardTitle"));
    QQuickItem *badge = shownNamed(page_, QStringLiteral("statusBadge"));
    ASSERT_TRUE(card && title && badge);
    EXPECT_EQ(title->property("lineCount").toInt(), 1);
    EXPECT_TRUE(title->property("truncated").toBool());
    const QRectF badgeBox = badge->mapRectToItem(card, QRectF(0, 0, badge->width(), badge->height()));
    const QRectF titleBox = title->mapRectToItem(card, QRectF(0, 0, title->width(), title->height()));
    // The badge's right edge sits 18 px in from the card's right edge, within 1 px, and the elided
    // title ends before the badge starts.
    EXPECT_NEAR(badgeBox.right(), card->width() - 18, 1);
    EXPECT_LE(titleBox.right(), badgeBox.left());
}

// What people said and what the relay wrote is shown as typed, never read as markup.
TEST_F(MeetingsPage, MeetingTextsAreShownAsTyped)
{
    // Every text field carries tags, speaker names and the note included; markupReaders returns
    // the items that would read the given tag as markup, so an empty list means each one shows its
    // text as typed.
    Meeting m = meetings_test::finished(QStringLiteral("<b>Titre</b>"));
    m.appName = QStringLiteral("<i>Zoom</i>");
    m.summary = {QStringLiteral("<b>point</b>")};
    m.decisions = {QStringLiteral("<b>décision</b>")};
    m.actions = {{QStringLiteral("Toi"), QStringLiteral("<b>faire</b>"), false},
        {QStringLiteral("<b>Léa</b>"), QStringLiteral("<b>autre</b>"), false}};
    m.lines.append({12, QStringLiteral("<b>Participants</b>"),
        QStringLiteral("<img src=\"http://127.0.0.1:1/x.png\">")});
    m.note = QStringLiteral("<b>note</b>");
    MeetingStore &store = keep({m});
    ASSERT_NE(load(store), nullptr) << loader_.warningText();
    EXPECT_EQ(test_support::markupReaders(page_, QStringLiteral("<b>")), QStringList());
    EXPECT_EQ(test_support::markupReaders(page_, QStringLiteral("<i>")), QStringList());

    nav_.setMeeting(m.id);
    loader_.settle();
    // The image tag appears as its literal text.
    EXPECT_TRUE(showsText(page_, QStringLiteral("<img src=\"http://127.0.0.1:1/x.png\">")));
    EXPECT_EQ(test_support::markupReaders(page_, QStringLiteral("<")), QStringList());
    QObject *detail
        = shownNamed(page_, QStringLiteral("meetingDetail"))->property("detailState").value<QObject *>();
    // The report tab is reached through the detail's model, invoking pickTab by name on the
    // detailState property, so the action texts are checked as well.
    QMetaObject::invokeMethod(detail, "pickTab", Q_ARG(QString, QStringLiteral("report")));
    loader_.settle();
    EXPECT_TRUE(showsText(page_, QStringLiteral("<b>faire</b>")));
    EXPECT_EQ(test_support::markupReaders(page_, QStringLiteral("<")), QStringList());
}

// Opens the page straight on one meeting's detail and lists the buttons in its action bar.
class MeetingDetail : public MeetingsPage {
protected:
    QQuickItem *open(MeetingStore &store, const Meeting &m)
    {
        // The meeting is named before the load, so the page opens on its detail instead of the
        // list.
        nav_.setMeeting(m.id);
        return load(store);
    }

    QStringList shownButtons()
    {
        QStringList titles;
        // Only visible children of actionBar count, in their order there, each read by its title
        // property.
        for (QQuickItem *bar = shownNamed(page_, QStringLiteral("actionBar"));
             QQuickItem * button : bar->childItems()) {
            if (button->isVisible())
                titles << button->property("title").toString();
        }
        return titles;
    }
};

TEST_F(MeetingDetail, NoLinesAndNoReportOfferOnlyDeleteAndRetryWhenFailed)
{
    Meeting m = meetings_test::finished();
    m.lines.clear();
    m.summary.clear();
    m.decisions.clear();
    m.actions.clear();
    MeetingStore &store = keep({m});
    ASSERT_NE(open(store, m), nullptr) << loader_.warningText();
    EXPECT_TRUE(shows("Pas encore de compte rendu."));
    // With nothing to copy or export, only delete is offered; the retry appears once the meeting
    // has failed.
    EXPECT_EQ(shownButtons(), QStringList{QStringLiteral("Supprimer")});

    m.status = meeting_status::failed;
    m.note = QStringLiteral("Le service n'a pas répondu.");
    store.upsert(m);
    loader_.settle();
    EXPECT_EQ(
        shownButtons(), (QStringList{QStringLiteral("Relancer la rédaction"), QStringLiteral("Supprimer")}));
    EXPECT_TRUE(shows("Le service n'a pas répondu."));
    // The controller runs the end-of-meeting work again on that meeting and keeps its outcome.
    loader_.click(shownNamed(page_, QStringLiteral("retryButton")));
    loader_.settle();
    ASSERT_EQ(rig_.processed.size(), 1);
    EXPECT_EQ(rig_.processed.first().id, m.id);
    EXPECT_EQ(store.items().first().status, meeting_status::done);
    EXPECT_EQ(shownButtons(), QStringList{QStringLiteral("Supprimer")});
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
}

TEST_F(MeetingDetail, ProcessingShowsTheStepLineAndHidesTheNote)
{
    Meeting m = meetings_test::finished();
    m.status = meeting_status::processing;
    m.note = QStringLiteral("Une remarque");
    MeetingStore &store = keep({m});
    ASSERT_NE(open(store, m), nullptr) << loader_.warningText();
    EXPECT_TRUE(shows("Nimbo rédige le compte rendu…"));
    EXPECT_FALSE(shows("Une remarque"));

    // The controller runs this meeting's work and reports its step.
    test_support::Gate gate;
    rig_.processGate = &gate;
    rig_.controller().retryMeeting(m.id);
    ASSERT_EQ(rig_.processed.size(), 1);
    // The reported step replaces the plain line with one that names the step, and the note stays
    // hidden.
    rig_.progress(QStringLiteral("partie 2 sur 4"));
    loader_.settle();
    EXPECT_TRUE(shows("Nimbo rédige le compte rendu (partie 2 sur 4)…"));
    EXPECT_FALSE(shows("Nimbo rédige le compte rendu…"));
    EXPECT_FALSE(shows("Une remarque"));

    // Opening the gate lets the run finish as done, which removes the progress line and shows the
    // note again.
    gate.open();
    loader_.settle();
    EXPECT_EQ(shownNamed(page_, QStringLiteral("progressLine")), nullptr);
    EXPECT_TRUE(shows("Une remarque"));
}

// Delete goes through the controller, whose rule stops a recording meeting first (nothing of
// it is processed or comes back), and the page returns to the list.
TEST_F(MeetingDetail, DeleteGoesThroughTheControllerAndReturnsToTheList)
{
    MeetingStore &store = keep({});
    // record() signs in and starts a meeting, so the meeting is stored and recording before the
    // page loads on it.
    const QUuid id = rig_.record();
    ASSERT_EQ(rig_.phase(), QStringLiteral("recording"));
    ASSERT_TRUE(store.find(id).has_value());
    nav_.setMeeting(id);
    ASSERT_NE(load(store), nullptr) << loader_.warningText();
    EXPECT_TRUE(shownButtons().contains(QStringLiteral("Supprimer")));
    // Deleting a recording meeting stops its microphone once, sends nothing to processing, removes
    // it from the store and clears nav's meeting, leaving the phase idle.
    loader_.click(shownNamed(page_, QStringLiteral("deleteButton")));
    EXPECT_EQ(rig_.phase(), QStringLiteral("idle"));
    EXPECT_EQ(rig_.micStops, 1);
    EXPECT_TRUE(rig_.processed.isEmpty());
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_FALSE(nav_.meeting().has_value());
    loader_.settle();
    EXPECT_TRUE(shows("Aucune réunion pour l'instant."));
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
}

TEST_F(MeetingDetail, ATickOnARowStrikesItAndSavesIt)
{
    const Meeting m = meetings_test::finished();
    MeetingStore &store = keep({m});
    // The initial tab is a static setting read when the detail loads, so it is set to report for
    // this load and put back to lines right after, which keeps other tests on lines.
    MeetingDetailModel::setInitialTab(QStringLiteral("report"));
    ASSERT_NE(open(store, m), nullptr) << loader_.warningText();
    MeetingDetailModel::setInitialTab(QStringLiteral("lines"));
    EXPECT_TRUE(shows("Actions pour toi"));
    EXPECT_TRUE(shows("Actions des participants"));
    QQuickItem *row = shownNamed(page_, QStringLiteral("actionRow"));
    ASSERT_NE(row, nullptr);
    // The first row's click toggles its action, which the store keeps, and its text is struck out;
    // a second click restores the meeting as it was.
    loader_.click(row);
    loader_.settle();
    EXPECT_TRUE(store.items().first().actions.first().done);
    QQuickItem *text = shownNamed(page_, QStringLiteral("actionText"));
    EXPECT_TRUE(text->property("font").value<QFont>().strikeOut());
    loader_.click(shownNamed(page_, QStringLiteral("actionRow")));
    EXPECT_EQ(store.items().first(), m);
}

TEST_F(MeetingDetail, TheTranscriptShowsTimesSpeakersAndTheSearch)
{
    const Meeting m = meetings_test::finished();
    MeetingStore &store = keep({m});
    ASSERT_NE(open(store, m), nullptr) << loader_.warningText();
    QStringList times;
    // Each time reads mm:ss from its line's seconds.
    for (const QQuickItem *time : allShownNamed(page_, QStringLiteral("lineTime")))
        times.append(time->property("text").toString());
    EXPECT_EQ(
        times, (QStringList{QStringLiteral("00:00"), QStringLiteral("00:05"), QStringLiteral("62:05")}));
    EXPECT_TRUE(shows("3 lignes"));
    // With the lines tab shown, the bar offers copying the transcript, export and delete, in that
    // order.
    EXPECT_EQ(shownButtons(),
        (QStringList{QStringLiteral("Copier la transcription"), QStringLiteral("Exporter en .md"),
            QStringLiteral("Supprimer")}));
    EXPECT_EQ(allShownNamed(page_, QStringLiteral("lineRow")).size(), 3);
    // Typing needs the view's window to be active; the query filters the rows while the count
    // stays at the total of three.
    ASSERT_TRUE(loader_.activate());
    loader_.click(shownNamed(page_, QStringLiteral("searchInput")));
    loader_.type(QStringLiteral("BUDGET"));
    loader_.settle();
    EXPECT_EQ(allShownNamed(page_, QStringLiteral("lineRow")).size(), 2);
    EXPECT_TRUE(shows("3 lignes"));
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
}

// The times line up digit under digit: "11:11" takes as much room as "08:08", which Inter
// draws wider when its digits keep their own widths.
TEST_F(MeetingDetail, TheTranscriptsTimesHaveDigitsOfEqualWidth)
{
    Meeting m = meetings_test::finished();
    // 488 s is 08:08 and 671 s is 11:11; equal, nonzero widths show that the time labels use
    // digits of one width.
    m.lines = {{488, QStringLiteral("Toi"), QStringLiteral("Huit minutes huit.")},
        {671, QStringLiteral("Participants"), QStringLiteral("Onze minutes onze.")}};
    MeetingStore &store = keep({m});
    ASSERT_NE(open(store, m), nullptr) << loader_.warningText();
    const QList<QQuickItem *> times = allShownNamed(page_, QStringLiteral("lineTime"));
    ASSERT_EQ(times.size(), 2);
    EXPECT_EQ(times[0]->property("text").toString(), QStringLiteral("08:08"));
    EXPECT_EQ(times[1]->property("text").toString(), QStringLiteral("11:11"));
    EXPECT_GT(times[0]->width(), 0);
    EXPECT_EQ(times[0]->width(), times[1]->width());
}

} // namespace
