// The meetings page and a meeting's detail offscreen, over preview stores and a controller
// double: what they show for each state, and what their clicks do.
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

namespace {

using meetings_test::ControllerDouble;
using test_support::allShownNamed;
using test_support::named;
using test_support::shownNamed;
using test_support::showsText;
using test_support::textsShowing;
using test_support::ViewLoader;

class MeetingsPage : public ::testing::Test {
protected:
    QQuickItem *load(MeetingStore &store)
    {
        page_ = loader_.load(QStringLiteral("MeetingsPage"),
            {{QStringLiteral("meetings"), QVariant::fromValue<QObject *>(&store)},
                {QStringLiteral("nav"), QVariant::fromValue<QObject *>(&nav_)},
                {QStringLiteral("controller"), QVariant::fromValue<QObject *>(&controller_)}},
            {1000, 800}, ViewLoader::Sizing::Width);
        return page_;
    }

    // Clicks the first shown item named `name` whose text (or title) is `text`, if given.
    void clickShown(const QString &name)
    {
        QQuickItem *item = shownNamed(page_, name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        loader_.click(item);
    }

    bool shows(const char *utf8) { return showsText(page_, QString::fromUtf8(utf8)); }

    ViewLoader loader_{{QStringLiteral("Parlio.Pages")}};
    hub::HubNav nav_{hub::HubTab::Meetings};
    ControllerDouble controller_;
    QQuickItem *page_ = nullptr;
};

Meeting withStatus(const QString &status, const QString &title)
{
    Meeting m = meetings_test::finished(title);
    m.status = status;
    return m;
}

TEST_F(MeetingsPage, AnEmptyStoreShowsTheIntroductionAndTheStartButton)
{
    MeetingStore store(QList<Meeting>{});
    ASSERT_NE(load(store), nullptr) << loader_.warningText();
    EXPECT_TRUE(shows("Réunions"));
    EXPECT_TRUE(shows("Nimbo prend les notes pour toi"));
    EXPECT_TRUE(shows("Aucune réunion pour l'instant."));
    EXPECT_TRUE(shows("Préviens toujours les participants que tu prends des notes."));
    EXPECT_TRUE(shows("Prendre des notes"));
    clickShown(QStringLiteral("startButton"));
    EXPECT_EQ(controller_.calls, QStringList{QStringLiteral("start(,)")});
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
}

// Only the exact "recording" phase turns the button into its stop form.
TEST_F(MeetingsPage, TheStartButtonFollowsTheExactRecordingPhase)
{
    MeetingStore store(QList<Meeting>{});
    ASSERT_NE(load(store), nullptr) << loader_.warningText();
    controller_.set(QStringLiteral("recording"));
    loader_.settle();
    EXPECT_TRUE(shows("Nimbo prend des notes"));
    EXPECT_TRUE(shows("Terminer les notes"));
    const QColor fill = shownNamed(page_, QStringLiteral("startButton"))->property("color").value<QColor>();
    EXPECT_NEAR(fill.alphaF(), 0.35, 0.01);
    clickShown(QStringLiteral("startButton"));
    EXPECT_EQ(controller_.calls, QStringList{QStringLiteral("stop()")});

    for (const char *phase : {"processing", "prompt", "done", "failed", "idle", "Recording"}) {
        controller_.set(QString::fromLatin1(phase));
        loader_.settle();
        EXPECT_TRUE(shows("Prendre des notes")) << phase;
        EXPECT_TRUE(shows("Nimbo prend les notes pour toi")) << phase;
    }
    controller_.calls.clear();
    clickShown(QStringLiteral("startButton"));
    EXPECT_EQ(controller_.calls, QStringList{QStringLiteral("start(,)")});
}

TEST_F(MeetingsPage, EachCardShowsItsBadgePreviewAndOpenItems)
{
    Meeting twoOfThree = withStatus(meeting_status::recording, QStringLiteral("Un"));
    twoOfThree.actions = {{QStringLiteral("Toi"), QStringLiteral("a"), true},
        {QStringLiteral("Léa"), QStringLiteral("b"), true},
        {QStringLiteral("Toi"), QStringLiteral("c"), false}};
    Meeting allDone = withStatus(meeting_status::processing, QStringLiteral("Deux"));
    for (MeetingAction &a : allDone.actions)
        a.done = true;
    Meeting noteOnly = withStatus(meeting_status::failed, QStringLiteral("Trois"));
    noteOnly.summary.clear();
    noteOnly.actions.clear();
    noteOnly.note = QStringLiteral("Le service n'a pas répondu.");
    const Meeting twoOpen = withStatus(meeting_status::done, QStringLiteral("Quatre"));
    MeetingStore store(QList<Meeting>{twoOfThree, allDone, noteOnly, twoOpen});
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
    EXPECT_EQ(textsShowing(page_, QStringLiteral("Le budget tient.")).size(), 3);
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
}

TEST_F(MeetingsPage, ACardClickOpensTheDetailAndKeepsTheTab)
{
    const Meeting first = meetings_test::finished(QStringLiteral("Premier"));
    const Meeting second = meetings_test::finished(QStringLiteral("Second"));
    MeetingStore store(QList<Meeting>{first, second});
    ASSERT_NE(load(store), nullptr) << loader_.warningText();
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
    MeetingStore store(QList<Meeting>{meetings_test::finished()});
    nav_.setMeeting(QUuid::createUuid());
    ASSERT_NE(load(store), nullptr) << loader_.warningText();
    EXPECT_EQ(shownNamed(page_, QStringLiteral("meetingDetail")), nullptr);
    EXPECT_TRUE(shows("Budget Q3"));
}

TEST_F(MeetingsPage, ALongTitleStaysOnOneLineWithTheBadgeAtTheRight)
{
    MeetingStore store(
        QList<Meeting>{meetings_test::finished(QStringLiteral("Très long titre ").repeated(30))});
    ASSERT_NE(load(store), nullptr) << loader_.warningText();
    QQuickItem *card = shownNamed(page_, QStringLiteral("meetingCard"));
    QQuickItem *title = shownNamed(page_, QStringLiteral("cardTitle"));
    QQuickItem *badge = shownNamed(page_, QStringLiteral("statusBadge"));
    ASSERT_TRUE(card && title && badge);
    EXPECT_EQ(title->property("lineCount").toInt(), 1);
    EXPECT_TRUE(title->property("truncated").toBool());
    const QRectF badgeBox = badge->mapRectToItem(card, QRectF(0, 0, badge->width(), badge->height()));
    const QRectF titleBox = title->mapRectToItem(card, QRectF(0, 0, title->width(), title->height()));
    EXPECT_NEAR(badgeBox.right(), card->width() - 18, 1);
    EXPECT_LE(titleBox.right(), badgeBox.left());
}

// What people said and what the relay wrote is shown as typed, never read as markup.
TEST_F(MeetingsPage, MeetingTextsAreShownAsTyped)
{
    Meeting m = meetings_test::finished(QStringLiteral("<b>Titre</b>"));
    m.appName = QStringLiteral("<i>Zoom</i>");
    m.summary = {QStringLiteral("<b>point</b>")};
    m.decisions = {QStringLiteral("<b>décision</b>")};
    m.actions = {{QStringLiteral("Toi"), QStringLiteral("<b>faire</b>"), false},
        {QStringLiteral("<b>Léa</b>"), QStringLiteral("<b>autre</b>"), false}};
    m.lines.append({12, QStringLiteral("<b>Participants</b>"),
        QStringLiteral("<img src=\"http://127.0.0.1:1/x.png\">")});
    m.note = QStringLiteral("<b>note</b>");
    MeetingStore store(QList<Meeting>{m});
    ASSERT_NE(load(store), nullptr) << loader_.warningText();
    EXPECT_EQ(test_support::markupReaders(page_, QStringLiteral("<b>")), QStringList());
    EXPECT_EQ(test_support::markupReaders(page_, QStringLiteral("<i>")), QStringList());

    nav_.setMeeting(m.id);
    loader_.settle();
    EXPECT_TRUE(showsText(page_, QStringLiteral("<img src=\"http://127.0.0.1:1/x.png\">")));
    EXPECT_EQ(test_support::markupReaders(page_, QStringLiteral("<")), QStringList());
    QObject *detail
        = shownNamed(page_, QStringLiteral("meetingDetail"))->property("detailState").value<QObject *>();
    QMetaObject::invokeMethod(detail, "pickTab", Q_ARG(QString, QStringLiteral("report")));
    loader_.settle();
    EXPECT_TRUE(showsText(page_, QStringLiteral("<b>faire</b>")));
    EXPECT_EQ(test_support::markupReaders(page_, QStringLiteral("<")), QStringList());
}

class MeetingDetail : public MeetingsPage {
protected:
    QQuickItem *open(MeetingStore &store, const Meeting &m)
    {
        nav_.setMeeting(m.id);
        return load(store);
    }

    QStringList shownButtons()
    {
        QStringList titles;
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
    MeetingStore store(QList<Meeting>{m});
    ASSERT_NE(open(store, m), nullptr) << loader_.warningText();
    EXPECT_TRUE(shows("Pas encore de compte rendu."));
    EXPECT_EQ(shownButtons(), QStringList{QStringLiteral("Supprimer")});

    m.status = meeting_status::failed;
    m.note = QStringLiteral("Le service n'a pas répondu.");
    store.upsert(m);
    loader_.settle();
    EXPECT_EQ(
        shownButtons(), (QStringList{QStringLiteral("Relancer la rédaction"), QStringLiteral("Supprimer")}));
    EXPECT_TRUE(shows("Le service n'a pas répondu."));
    loader_.click(shownNamed(page_, QStringLiteral("retryButton")));
    EXPECT_EQ(controller_.calls, QStringList{QStringLiteral("retry(") + Meeting::idText(m.id) + u')'});
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
}

TEST_F(MeetingDetail, ProcessingShowsTheStepLineAndHidesTheNote)
{
    Meeting m = meetings_test::finished();
    m.status = meeting_status::processing;
    m.note = QStringLiteral("Une remarque");
    MeetingStore store(QList<Meeting>{m});
    ASSERT_NE(open(store, m), nullptr) << loader_.warningText();
    EXPECT_TRUE(shows("Nimbo rédige le compte rendu…"));
    EXPECT_FALSE(shows("Une remarque"));
    controller_.set(
        QStringLiteral("processing"), {{Meeting::idText(m.id), QStringLiteral("partie 2 sur 4")}});
    loader_.settle();
    EXPECT_TRUE(shows("Nimbo rédige le compte rendu (partie 2 sur 4)…"));
    EXPECT_FALSE(shows("Nimbo rédige le compte rendu…"));
}

// Delete goes through the controller, whose rule stops a recording meeting first, and the
// page returns to the list.
TEST_F(MeetingDetail, DeleteGoesThroughTheControllerAndReturnsToTheList)
{
    const Meeting m = withStatus(meeting_status::recording, QStringLiteral("En direct"));
    MeetingStore store(QList<Meeting>{m});
    controller_.onDelete = [&](const QString &id) { store.remove(*Meeting::parseId(id)); };
    ASSERT_NE(open(store, m), nullptr) << loader_.warningText();
    EXPECT_TRUE(shownButtons().contains(QStringLiteral("Supprimer")));
    loader_.click(shownNamed(page_, QStringLiteral("deleteButton")));
    EXPECT_EQ(
        controller_.calls, QStringList{QStringLiteral("deleteMeeting(") + Meeting::idText(m.id) + u')'});
    EXPECT_FALSE(nav_.meeting().has_value());
    loader_.settle();
    EXPECT_TRUE(shows("Aucune réunion pour l'instant."));
}

TEST_F(MeetingDetail, ATickOnARowStrikesItAndSavesIt)
{
    const Meeting m = meetings_test::finished();
    MeetingStore store(QList<Meeting>{m});
    MeetingDetailModel::setInitialTab(QStringLiteral("report"));
    ASSERT_NE(open(store, m), nullptr) << loader_.warningText();
    MeetingDetailModel::setInitialTab(QStringLiteral("lines"));
    EXPECT_TRUE(shows("Actions pour toi"));
    EXPECT_TRUE(shows("Actions des participants"));
    QQuickItem *row = shownNamed(page_, QStringLiteral("actionRow"));
    ASSERT_NE(row, nullptr);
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
    MeetingStore store(QList<Meeting>{m});
    ASSERT_NE(open(store, m), nullptr) << loader_.warningText();
    EXPECT_TRUE(shows("62:05"));
    EXPECT_TRUE(shows("3 lignes"));
    EXPECT_EQ(shownButtons(),
        (QStringList{QStringLiteral("Copier la transcription"), QStringLiteral("Exporter en .md"),
            QStringLiteral("Supprimer")}));
    EXPECT_EQ(allShownNamed(page_, QStringLiteral("lineRow")).size(), 3);
    ASSERT_TRUE(loader_.activate());
    loader_.click(shownNamed(page_, QStringLiteral("searchInput")));
    loader_.type(QStringLiteral("BUDGET"));
    loader_.settle();
    EXPECT_EQ(allShownNamed(page_, QStringLiteral("lineRow")).size(), 2);
    EXPECT_TRUE(shows("3 lignes"));
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
}

} // namespace
