#include "controller_double.h"

#include "audio/relay/relay_failure.h"
#include "meeting/meeting.h"
#include "meeting/meeting_controller.h"
#include "meeting/meeting_store.h"
#include "meeting/views/meeting_panel_text.h"
#include "meeting/views/meeting_panel_ui.h"
#include "meeting/views/panel_menu.h"
#include "meeting/views/quick_meeting_panel_window.h"

#include "fakes/manual_timeline.h"
#include "support/markup_check.h"
#include "support/printers.h"
#include "support/temp_home.h"
#include "support/views/drawn_size.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using test_support::isShown;
using test_support::named;
using test_support::showsText;
using test_support::ViewLoader;

QString name(const char *text)
{
    return QString::fromUtf8(text);
}

// The panel's root view on a controller double and a view state of its own.
struct Panel {
    fakes::ManualTimeline timeline;
    ControllerDouble controller;
    MeetingPanelUI ui{&timeline};
    ViewLoader views{{QStringLiteral("Parlio.Meeting")}};
    QQuickItem *root = nullptr;

    explicit Panel(const QString &phase)
    {
        controller.phase = phase;
        controller.elapsed = 187;
        controller.liveOn = true;
    }

    QQuickItem *load()
    {
        root = views.load(QStringLiteral("MeetingPanelView"),
            {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&controller)},
                {QStringLiteral("ui"), QVariant::fromValue<QObject *>(&ui)}},
            {600, 400}, ViewLoader::Sizing::Own);
        EXPECT_NE(root, nullptr) << views.warningText();
        return root;
    }
    QQuickItem *item(const char *objectName) const { return named(root, name(objectName)); }
    // How many items of that name the root holds, shown or not.
    qsizetype made(const char *objectName) const
    {
        return test_support::allNamed(root, name(objectName)).size();
    }
    bool shown(const char *objectName) const
    {
        QQuickItem *found = item(objectName);
        return found && isShown(found);
    }
    void change(const char *property, const QVariant &value)
    {
        controller.set(property, value);
        views.settle();
    }
};

QVariantMap line(double t, const char *who, const QString &text)
{
    return {{QStringLiteral("t"), t}, {QStringLiteral("who"), name(who)}, {QStringLiteral("text"), text}};
}

TEST(MeetingPanelView, EachPhaseShowsItsView)
{
    struct Case {
        const char *phase;
        const char *view;
        const char *row; // the status card's row, or null
    };
    const Case cases[] = {
        {"prompt", "offerCard", nullptr},
        {"recording", "recordingView", nullptr},
        {"processing", "statusCard", "processingRow"},
        {"done", "statusCard", "doneRow"},
        {"failed", "statusCard", "failedRow"},
        {"idle", "statusCard", nullptr},
        {"who-knows", "statusCard", nullptr},
    };
    for (const Case &c : cases) {
        Panel panel(name(c.phase));
        ASSERT_TRUE(panel.load());
        for (const char *view : {"offerCard", "recordingView", "statusCard"}) {
            EXPECT_EQ(panel.shown(view), qstrcmp(view, c.view) == 0) << c.phase << " " << view;
            // The views the phase does not show are not made at all.
            EXPECT_EQ(panel.made(view), qstrcmp(view, c.view) == 0 ? 1 : 0) << c.phase << " " << view;
        }
        for (const char *row : {"processingRow", "doneRow", "failedRow"})
            EXPECT_EQ(panel.shown(row), c.row && qstrcmp(row, c.row) == 0) << c.phase << " " << row;
        if (qstrcmp(c.view, "statusCard") == 0) {
            // Every status is the same bar in its margin.
            EXPECT_EQ(panel.root->implicitWidth(), 380);
            EXPECT_EQ(panel.root->implicitHeight(), 56);
        }
    }
}

TEST(MeetingPanelView, APhaseChangeReplacesTheViewAndTheRootTakesItsSize)
{
    struct Step {
        const char *phase;
        const char *view;
        double width; // the root's implicit size; 0: the folded bar's, which follows its clock
        double height;
    };
    const Step steps[] = {
        {"prompt", "offerCard", 380, 56},
        {"recording", "recordingView", 0, 66},
        {"processing", "statusCard", 380, 56},
        {"done", "statusCard", 380, 56},
        {"prompt", "offerCard", 380, 56},
        {"idle", "statusCard", 380, 56},
    };
    Panel panel(QStringLiteral("idle"));
    ASSERT_TRUE(panel.load());
    QPointer<QQuickItem> previous = panel.item("statusCard");
    const char *previousView = "statusCard";
    for (const Step &step : steps) {
        panel.change("phase", name(step.phase));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char *view : {"offerCard", "recordingView", "statusCard"})
            EXPECT_EQ(panel.made(view), qstrcmp(view, step.view) == 0 ? 1 : 0) << step.phase << " " << view;
        QQuickItem *shown = panel.item(step.view);
        ASSERT_TRUE(shown && isShown(shown)) << step.phase;
        // The status card stays from one status to the next; a view replaced is gone.
        if (qstrcmp(previousView, step.view) == 0)
            EXPECT_EQ(shown, previous.data()) << step.phase;
        else
            EXPECT_TRUE(previous.isNull()) << step.phase;
        EXPECT_EQ(panel.root->implicitWidth(), step.width > 0 ? step.width : shown->implicitWidth())
            << step.phase;
        EXPECT_EQ(panel.root->implicitHeight(), step.height) << step.phase;
        previous = shown;
        previousView = step.view;
    }
}

TEST(MeetingPanelView, ProcessingShowsItsStepOrAnEllipsis)
{
    Panel panel(QStringLiteral("processing"));
    ASSERT_TRUE(panel.load());
    EXPECT_EQ(panel.item("processingStep")->property("text").toString(), u"…");
    EXPECT_TRUE(showsText(panel.root, name("Nimbo rédige le compte rendu")));
    panel.controller.processingStep = QStringLiteral("partie 2 sur 4");
    panel.change("hasProcessingStep", true);
    EXPECT_EQ(panel.item("processingStep")->property("text").toString(), u"partie 2 sur 4");
}

TEST(MeetingPanelView, ReadyReportOpensEvenWhenTheStoreLostIt)
{
    Meeting kept;
    kept.title = QStringLiteral("Point hebdo");
    MeetingStore::install(std::make_unique<MeetingStore>(QList<Meeting>{kept}));
    {
        Panel panel(QStringLiteral("done"));
        panel.controller.doneMeetingId = Meeting::idText(kept.id);
        ASSERT_TRUE(panel.load());
        EXPECT_EQ(panel.item("doneTitle")->property("text").toString(), u"Point hebdo");
    }
    Panel panel(QStringLiteral("done"));
    const QString gone = Meeting::idText(QUuid::createUuid());
    panel.controller.doneMeetingId = gone;
    ASSERT_TRUE(panel.load());
    EXPECT_TRUE(showsText(panel.root, name("Compte rendu prêt")));
    EXPECT_EQ(panel.item("doneTitle")->property("text").toString(), QString());
    panel.views.click(panel.item("openButton"));
    EXPECT_EQ(panel.controller.calls,
        QStringList({QStringLiteral("openMeeting(") + gone + u')', QStringLiteral("hideShown(done)")}));
    MeetingStore::install(nullptr);
}

TEST(MeetingPanelView, ALongTitleStaysOnOneLineAndHeadingsAreNeverCut)
{
    const QString longText = QStringLiteral("Une phrase qui n'en finit pas ").repeated(12);
    Meeting kept;
    kept.title = longText;
    MeetingStore::install(std::make_unique<MeetingStore>(QList<Meeting>{kept}));
    Panel panel(QStringLiteral("done"));
    panel.controller.doneMeetingId = Meeting::idText(kept.id);
    ASSERT_TRUE(panel.load());
    QQuickItem *title = panel.item("doneTitle");
    EXPECT_TRUE(title->property("truncated").toBool());
    EXPECT_EQ(title->property("lineCount").toInt(), 1);
    QQuickItem *heading = panel.item("doneHeading");
    EXPECT_GE(heading->width(), heading->implicitWidth());
    EXPECT_FALSE(heading->property("truncated").toBool());
    QQuickItem *open = panel.item("openButton");
    EXPECT_LE(open->mapToItem(panel.root, QPointF(open->width(), 0)).x(), 370); // inside the bar
    EXPECT_EQ(panel.root->implicitHeight(), 56);
    MeetingStore::install(nullptr);
}

// The cards' headings and their buttons' captions whose size falls between two whole pixels
// are drawn at that size, not rounded: the offer's "Oui", the report being written, the report
// ready and "Ouvrir".
TEST(MeetingPanelView, HalfSizesAreDrawnAtTheirSize)
{
    const struct {
        const char *phase;
        const char *text;
        double pixels;
    } cases[] = {{"prompt", "yesButton", 11.5}, {"processing", "processingHeading", 12.5},
        {"done", "doneHeading", 12.5}, {"done", "openButton", 11.5}};
    for (const auto &c : cases) {
        Panel panel(name(c.phase));
        ASSERT_TRUE(panel.load()) << c.phase;
        if (name(c.phase) == QStringLiteral("prompt")) {
            // "Oui" is made when the pointer first comes over the card.
            QTest::mouseMove(&panel.views.window(), QPoint(2, 2));
            QTest::mouseMove(
                &panel.views.window(), panel.item("offerCard")->mapToScene(QPointF(60, 28)).toPoint());
            ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.shown("yesButton"); }));
        }
        QQuickItem *text = panel.item(c.text);
        ASSERT_TRUE(text) << c.phase << '/' << c.text;
        EXPECT_NEAR(test_support::drawnPixelSize(text), c.pixels, 0.01) << c.phase << '/' << c.text;
    }
}

// The offer's row fits its 360-point bar with its question whole: the question ends before
// "Appel détecté" and "Oui", and the close icon lies inside the bar.
TEST(MeetingPanelView, TheOffersRowFitsItsBar)
{
    Panel panel(QStringLiteral("prompt"));
    ASSERT_TRUE(panel.load());
    QTest::mouseMove(&panel.views.window(), QPoint(2, 2));
    QTest::mouseMove(&panel.views.window(), panel.item("offerCard")->mapToScene(QPointF(60, 28)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.shown("yesButton"); }));
    const auto box = [&panel](const char *objectName) {
        QQuickItem *item = panel.item(objectName);
        return item ? item->mapRectToItem(panel.root, QRectF(0, 0, item->width(), item->height())) : QRectF();
    };
    const QRectF question = box("offerQuestion");
    ASSERT_FALSE(question.isEmpty());
    EXPECT_GE(question.width(), panel.item("offerQuestion")->implicitWidth()) << "the question is squeezed";
    EXPECT_LT(question.right(), box("callDetected").left());
    EXPECT_LT(question.right(), box("yesButton").left());
    EXPECT_LT(box("yesButton").right(), box("closeButton").left());
    EXPECT_LE(box("closeButton").right(), 370);
}

// The reasons a meeting fails with, as the end-of-meeting work writes them: a transcription
// refused by this computer's model (the longest causes), with the remark on the other
// participants' sound on the next line.
QString transcriptionFailure(RelayFailure::LocalCause cause, bool withRemark)
{
    return QStringLiteral("Transcription impossible : ") + RelayFailure::local(cause).message()
        + QStringLiteral(". Relance la rédaction.")
        + (withRemark ? u'\n' + MeetingController::participantsNote() : QString());
}

TEST(MeetingPanelView, AFailureShowsItsWholeReasonInsideTheCard)
{
    using Cause = RelayFailure::LocalCause;
    struct Case {
        QString message;
        bool oneLine;
    };
    const Case cases[] = {
        {QStringLiteral("Micro indisponible"), true},
        {QStringLiteral("Compte rendu impossible"), true},
        {transcriptionFailure(Cause::NoModel, false), false},
        {transcriptionFailure(Cause::ModelUnreadable, false), false},
        {transcriptionFailure(Cause::ModelUnreadable, true), false},
        {transcriptionFailure(Cause::NoAnswer, true), false},
        {QStringLiteral("Transcription faite, mais le résumé n'a pas pu être rédigé. Réessaie.\n")
                + MeetingController::participantsNote(),
            false},
    };
    for (const Case &c : cases) {
        Panel panel(QStringLiteral("failed"));
        panel.controller.failedMessage = c.message;
        ASSERT_TRUE(panel.load());
        QQuickItem *message = panel.item("failedMessage");
        QQuickItem *glass = panel.item("statusGlass");
        ASSERT_TRUE(message && glass);
        EXPECT_EQ(message->property("text").toString(), c.message);
        EXPECT_FALSE(message->property("truncated").toBool()) << c.message.toStdString();
        if (c.oneLine) {
            EXPECT_EQ(message->property("lineCount").toInt(), 1) << c.message.toStdString();
            EXPECT_EQ(panel.root->implicitHeight(), 56) << c.message.toStdString();
        } else {
            EXPECT_GT(message->property("lineCount").toInt(), 1) << c.message.toStdString();
            EXPECT_GT(panel.root->implicitHeight(), 56) << c.message.toStdString();
        }
        // Every line inside the bar, clear of the close icon, and the bar in its margin.
        const QRectF text = message->mapRectToItem(panel.root, message->boundingRect());
        const QRectF bar = glass->mapRectToItem(panel.root, glass->boundingRect());
        EXPECT_TRUE(bar.contains(text)) << c.message.toStdString();
        EXPECT_GE(message->width(), message->property("contentWidth").toDouble()) << c.message.toStdString();
        EXPECT_GE(message->height(), message->property("contentHeight").toDouble())
            << c.message.toStdString();
        QQuickItem *close = named(glass, QStringLiteral("failedClose"));
        ASSERT_NE(close, nullptr);
        EXPECT_LT(text.right(), close->mapRectToItem(panel.root, close->boundingRect()).left());
        EXPECT_EQ(panel.root->implicitHeight(), bar.height() + 20) << c.message.toStdString();
        EXPECT_EQ(panel.root->implicitWidth(), 380);
    }
}

// A file in the test's home holding `bytes`; its path.
QString homeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = test_support::tempHome() + u'/' + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A readable 32 × 32 icon.
QString writeIcon(const QString &name)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString path = test_support::tempHome() + u'/' + name;
    EXPECT_TRUE(image.save(path));
    return path;
}

// A desktop entry naming `icon`; its path.
QString desktopEntry(const QString &name, const QString &icon)
{
    return homeFile(name + QStringLiteral(".desktop"),
        "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + name.toUtf8()
            + "\nIcon=" + icon.toUtf8() + "\n");
}

TEST(MeetingPanelView, OfferShowsTheMarkOnlyForDiscordAndAPlaceholderWithoutIcon)
{
    {
        Panel panel(QStringLiteral("prompt"));
        panel.controller.promptAppName = QStringLiteral("Discord");
        panel.controller.promptAppPath = QStringLiteral("/usr/share/applications/discord.desktop");
        ASSERT_TRUE(panel.load());
        EXPECT_TRUE(panel.shown("discordMark"));
        EXPECT_FALSE(panel.shown("appIcon"));
        EXPECT_TRUE(showsText(panel.root, name("Prendre des notes de cet appel ?")));
    }
    {
        Panel panel(QStringLiteral("prompt"));
        panel.controller.promptAppName = QStringLiteral("discord");
        panel.controller.promptAppPath
            = desktopEntry(QStringLiteral("discord"), writeIcon(QStringLiteral("discord.png")));
        ASSERT_TRUE(panel.load());
        EXPECT_FALSE(panel.shown("discordMark"));
        EXPECT_TRUE(panel.shown("appIcon"));
        EXPECT_FALSE(panel.shown("iconPlaceholder"));
    }
    Panel panel(QStringLiteral("prompt"));
    panel.controller.promptAppName = QStringLiteral("Appel Introuvable Zq");
    ASSERT_TRUE(panel.load());
    EXPECT_FALSE(panel.shown("discordMark"));
    EXPECT_TRUE(panel.shown("iconPlaceholder"));
    EXPECT_FALSE(panel.shown("appIcon"));
}

// The offer's icon slot is never blank: a call application known only by its executable
// (no desktop entry, no icon of that name) and one whose entry names an image that cannot be
// read both show the placeholder rather than nothing or the desktop's generic icon.
TEST(MeetingPanelView, OfferIconNeverFails)
{
    const QString executable = homeFile(QStringLiteral("zq-appel-sans-entree"), "#!/bin/sh\n");
    const QString unreadable = desktopEntry(
        QStringLiteral("zq-appel-illisible"), homeFile(QStringLiteral("illisible.png"), "pas une image"));
    for (const QString &path : {executable, unreadable}) {
        Panel panel(QStringLiteral("prompt"));
        panel.controller.promptAppName = QStringLiteral("Appel Zq");
        panel.controller.promptAppPath = path;
        ASSERT_TRUE(panel.load());
        EXPECT_TRUE(panel.shown("iconPlaceholder")) << path.toStdString();
        EXPECT_FALSE(panel.shown("appIcon")) << path.toStdString();
        EXPECT_FALSE(panel.shown("discordMark"));
    }
}

TEST(MeetingPanelView, OfferButtonsAndMenuCallTheController)
{
    Panel panel(QStringLiteral("prompt"));
    panel.controller.promptAppName = QStringLiteral("Zoom");
    ASSERT_TRUE(panel.load());
    QQuickWindow &window = panel.views.window();
    // No pointer on it: "Appel détecté", and "Oui" neither shows nor takes clicks.
    EXPECT_TRUE(panel.shown("callDetected"));
    EXPECT_FALSE(panel.shown("yesButton"));
    EXPECT_FALSE(panel.item("yesButton")->isEnabled());

    // The right-click menu, whether or not the pointer rested on the card before.
    auto *menu = panel.root->findChild<PanelMenu *>(QStringLiteral("offerMenu"));
    ASSERT_TRUE(menu);
    const QPoint onCard = panel.item("offerCard")->mapToScene(QPointF(60, 28)).toPoint();
    QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier, onCard);
    ASSERT_TRUE(menu->shown());
    QStringList texts;
    for (QAction *action : menu->shown()->actions())
        texts << action->text();
    EXPECT_EQ(texts, QStringList({QStringLiteral("Prendre des notes"), QStringLiteral("Fermer")}));
    menu->shown()->actions().at(1)->trigger();
    menu->shown()->close();
    QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier, onCard);
    ASSERT_TRUE(menu->shown());
    menu->shown()->actions().at(0)->trigger();
    menu->shown()->close();
    EXPECT_EQ(panel.controller.calls, QStringList({QStringLiteral("dismiss"), QStringLiteral("start(,)")}));

    // The pointer on the card: "Oui" takes the place of "Appel détecté", and a press that
    // moves less than 3 points is the button's.
    panel.controller.calls.clear();
    QTest::mouseMove(&window, QPoint(2, 2));
    QTest::mouseMove(&window, onCard);
    ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.shown("yesButton"); }));
    QQuickItem *yes = panel.item("yesButton");
    const QPoint at = yes->mapToScene(QPointF(yes->width() / 2, yes->height() / 2)).toPoint();
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(&window, at + QPoint(2, 0));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, at + QPoint(2, 0));
    panel.views.click(panel.item("closeButton"));
    EXPECT_EQ(panel.controller.calls, QStringList({QStringLiteral("start(,)"), QStringLiteral("dismiss")}));
}

// The text items (Text or the kit's half-size text) under `root` that read `text`, made
// whether or not they show.
qsizetype textsMade(QQuickItem *root, const QString &text)
{
    qsizetype made = 0;
    for (QQuickItem *item : root->findChildren<QQuickItem *>()) {
        if ((item->inherits("QQuickText") || test_support::isKitText(item))
            && item->property("text").toString() == text)
            ++made;
    }
    return made;
}

TEST(MeetingPanelView, OfferMakesOuiWhenTheCardFirstOpensAndKeepsIt)
{
    Panel panel(QStringLiteral("prompt"));
    panel.controller.promptAppName = QStringLiteral("Discord");
    ASSERT_TRUE(panel.load());
    QQuickWindow &window = panel.views.window();
    QQuickItem *yes = panel.item("yesButton");
    ASSERT_TRUE(yes);
    EXPECT_EQ(textsMade(panel.root, name("Oui")), 0);

    const QPoint onCard = panel.item("offerCard")->mapToScene(QPointF(60, 28)).toPoint();
    QTest::mouseMove(&window, QPoint(2, 2));
    QTest::mouseMove(&window, onCard);
    ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.shown("yesButton"); }));
    EXPECT_TRUE(showsText(panel.root, name("Oui")));
    // The caption sets the button's width, as it did before it was made.
    const double opened = yes->width();
    EXPECT_GT(opened, 24 + 10);

    QTest::mouseMove(&window, QPoint(2, 2));
    ASSERT_TRUE(QTest::qWaitFor([&panel] { return !panel.shown("yesButton"); }));
    EXPECT_EQ(textsMade(panel.root, name("Oui")), 1);
    EXPECT_EQ(yes->width(), opened);
}

// The Quick items named `objectName` in every window of the application, the windows that
// are never shown included.
qsizetype madeInAllWindows(const QString &objectName)
{
    qsizetype made = 0;
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window))
            made += test_support::allNamed(quick->contentItem(), objectName).size();
    }
    return made;
}

TEST(MeetingPanelWindow, ACardIsMadeOnceAndTheBarIsMeasuredLaidOut)
{
    fakes::ManualTimeline timeline;
    ControllerDouble controller;
    MeetingPanelUI ui{&timeline};
    controller.phase = QStringLiteral("prompt");
    QuickMeetingPanelWindow window(controller, ui);
    // A card's size follows from its texts at once: the window's own view tells it, no copy
    // is made to measure.
    EXPECT_EQ(window.measure(ui), QSizeF(380, 56));
    EXPECT_EQ(madeInAllWindows(QStringLiteral("offerCard")), 1);
    controller.set("phase", QStringLiteral("done"));
    EXPECT_EQ(window.measure(ui), QSizeF(380, 56));
    EXPECT_EQ(madeInAllWindows(QStringLiteral("statusCard")), 1);
    // A failure's long reason makes the card taller as soon as the phase comes.
    controller.failedMessage = transcriptionFailure(RelayFailure::LocalCause::ModelUnreadable, true);
    controller.set("phase", QStringLiteral("failed"));
    const QSizeF failed = window.measure(ui);
    EXPECT_EQ(failed.width(), 380);
    EXPECT_GT(failed.height(), 56 + 30);
    EXPECT_EQ(madeInAllWindows(QStringLiteral("statusCard")), 1);

    // The bar's size follows its laid-out rows, which the window that is not drawn yet has
    // not laid out: "Terminer" widens the hovered pill at once.
    controller.set("phase", QStringLiteral("recording"));
    const QSizeF folded = window.measure(ui);
    EXPECT_EQ(folded.height(), QuickMeetingPanelWindow::foldedBarHeight);
    ui.setHoverNow(true);
    EXPECT_GT(window.measure(ui).width(), folded.width() + 40);
}

// A press that moves less than 3 points is no drag; past them the drag begins with the press
// in the window's own coordinates, however few motions brought the pointer there, and the
// motion that began it moves the panel.
TEST(MeetingPanelView, CardDragBeginsFromThePressPastThreePoints)
{
    for (const int motions : {1, 2, 10}) {
        SCOPED_TRACE(motions);
        Panel panel(QStringLiteral("processing"));
        std::vector<QPointF> grabs;
        int moves = 0;
        int ends = 0;
        panel.ui.onCardDragBegin = [&grabs](QPointF grab) { grabs.push_back(grab); };
        panel.ui.onCardDragMove = [&moves] { ++moves; };
        panel.ui.onDragEnd = [&ends] { ++ends; };
        ASSERT_TRUE(panel.load());
        QQuickWindow &window = panel.views.window();
        const QPoint start(100, 28);
        const QPoint end = start + QPoint(40, -20);
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(&window, start + QPoint(2, 0));
        EXPECT_TRUE(grabs.empty());
        EXPECT_EQ(moves, 0);
        for (int motion = 1; motion <= motions; ++motion)
            QTest::mouseMove(&window, start + (end - start) * motion / motions);
        EXPECT_EQ(grabs, std::vector<QPointF>{QPointF(start)});
        EXPECT_GE(moves, motions);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, end);
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(panel.ui.dragging());
    }
}

// A card's button and what its click calls.
struct CardButtonCase {
    const char *phase;
    const char *card;
    const char *item;
    QStringList calls;
};

// A press on a card's button decides once: under 3 points from the press it is the button's
// click, from 3 points on the card's drag, whatever the button shows meanwhile. The window
// sees a drag as the pointer going off and coming back to the point pressed, once the panel
// has followed it: « Oui », which shows only while the pointer is over the card, is gone when
// the pointer leaves the bar and back at the release, which must not start notes. The next
// press is decided afresh.
TEST(MeetingPanelView, APressDecidesOnceBetweenTheButtonsClickAndTheCardsDrag)
{
    const QString done = Meeting::idText(QUuid::createUuid());
    const CardButtonCase buttons[] = {
        {"prompt", "offerGlass", "yesButton", {QStringLiteral("start(,)")}},
        {"prompt", "offerGlass", "closeButton", {QStringLiteral("dismiss")}},
        {"done", "statusGlass", "openButton",
            {QStringLiteral("openMeeting(") + done + u')', QStringLiteral("hideShown(done)")}},
        {"done", "statusGlass", "doneClose", {QStringLiteral("hideShown(done)")}},
        {"failed", "statusGlass", "failedClose", {QStringLiteral("hideShown(failed)")}},
    };
    const QPoint moves[] = {{0, 0}, {2, 0}, {0, -2}, {2, 2}, {3, 0}, {0, 3}, {-3, -1}, {0, 19}, {0, 25},
        {55, 0}, {120, 0}, {18, 18}};
    for (const CardButtonCase &button : buttons) {
        for (const QPoint move : moves) {
            SCOPED_TRACE(testing::Message() << button.item << " moved " << move.x() << ", " << move.y());
            const bool drag = std::hypot(move.x(), move.y()) >= 3;
            Panel panel(name(button.phase));
            panel.controller.doneMeetingId = done;
            panel.controller.failedMessage = QStringLiteral("Échec de la transcription");
            int grabs = 0;
            panel.ui.onCardDragBegin = [&grabs](QPointF) { ++grabs; };
            ASSERT_TRUE(panel.load());
            QQuickWindow &window = panel.views.window();
            // The pointer comes onto the card first: « Oui » takes presses only then.
            QTest::mouseMove(&window, QPoint(2, 2));
            QTest::mouseMove(&window, panel.item(button.card)->mapToScene(QPointF(60, 18)).toPoint());
            QQuickItem *target = panel.item(button.item);
            ASSERT_TRUE(QTest::qWaitFor([&] { return panel.shown(button.item) && target->isEnabled(); }));
            const QPoint at
                = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();

            QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseMove(&window, at + move);
            const QPoint release = drag ? at : at + move; // a dragged panel follows the pointer
            QTest::mouseMove(&window, release);
            QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, release);
            panel.views.settle();

            EXPECT_EQ(grabs, drag ? 1 : 0) << "the card's drag";
            EXPECT_EQ(panel.controller.calls, drag ? QStringList() : button.calls) << "the button's click";
            EXPECT_FALSE(panel.ui.dragging());
            if (!drag)
                continue;
            // A click where the drag left the pointer, once the pointer moves on the card again.
            const QPoint again = at + QPoint(1, 0);
            QTest::mouseMove(&window, again);
            ASSERT_TRUE(QTest::qWaitFor([&] { return target->isEnabled(); }));
            QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, again);
            QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, again);
            panel.views.settle();
            EXPECT_EQ(grabs, 1) << "the click dragged the card";
            EXPECT_EQ(panel.controller.calls, button.calls) << "the click after the drag";
        }
    }
}

TEST(MeetingRecordingView, CompactStopButtonIsPartOfTheLayoutOnlyWhileHovered)
{
    Panel panel(QStringLiteral("recording"));
    ASSERT_TRUE(panel.load());
    EXPECT_EQ(panel.item("clock")->childItems().size() > 0, true);
    EXPECT_FALSE(panel.shown("compactStop"));
    const double narrow = panel.item("compactPill")->width();
    panel.ui.setHoverNow(true);
    panel.views.settle();
    EXPECT_TRUE(panel.shown("compactStop"));
    const double wide = panel.item("compactPill")->width();
    EXPECT_GT(wide - narrow, panel.item("compactStop")->width());
    EXPECT_EQ(panel.root->implicitWidth(), wide + 20);
    panel.views.click(panel.item("compactStop"));
    EXPECT_EQ(panel.controller.calls, QStringList(QStringLiteral("stop")));
}

TEST(MeetingRecordingView, TheFoldedBarIsAsHighAsThePanelPlacesIt)
{
    // The panel's window places every view from the folded bar's height without measuring it.
    for (const bool hover : {false, true}) {
        for (const int h : {-1, 1}) {
            Panel panel(QStringLiteral("recording"));
            panel.controller.elapsed = 36061;
            panel.ui.setHoverNow(hover);
            panel.ui.setH(h);
            ASSERT_TRUE(panel.load());
            EXPECT_EQ(panel.root->implicitHeight(), QuickMeetingPanelWindow::foldedBarHeight) << hover << h;
        }
    }
}

TEST(MeetingRecordingView, TheLiveTextIsMadeWhenTheBarFirstUnfoldsAndKept)
{
    Panel panel(QStringLiteral("recording"));
    panel.controller.liveLines = {line(12, "Toi", QStringLiteral("Bonjour."))};
    ASSERT_TRUE(panel.load());
    EXPECT_EQ(panel.made("liveText"), 0);
    panel.ui.setExpanded(true);
    panel.views.settle();
    ASSERT_EQ(panel.made("liveText"), 1);
    EXPECT_TRUE(panel.shown("liveText"));
    EXPECT_EQ(test_support::allNamed(panel.root, QStringLiteral("liveLine")).size(), 1);
    QQuickItem *made = panel.item("liveText");
    panel.ui.setExpanded(false);
    panel.views.settle();
    EXPECT_FALSE(panel.shown("liveText"));
    panel.ui.setExpanded(true);
    panel.views.settle();
    EXPECT_EQ(panel.item("liveText"), made);
}

TEST(MeetingRecordingView, SidesDecideWhereTheHandleAndTheTextGo)
{
    Panel panel(QStringLiteral("recording"));
    panel.ui.setHoverNow(true);
    ASSERT_TRUE(panel.load());
    auto centreX = [&panel](const char *objectName) {
        QQuickItem *item = panel.item(objectName);
        return item->mapToItem(panel.root, QPointF(item->width() / 2, 0)).x();
    };
    auto centreY = [&panel](const char *objectName) {
        QQuickItem *item = panel.item(objectName);
        return item->mapToItem(panel.root, QPointF(0, item->height() / 2)).y();
    };
    EXPECT_LT(centreX("compactHandle"), centreX("compactStop"));
    panel.ui.setH(1);
    panel.views.settle();
    EXPECT_GT(centreX("compactHandle"), centreX("compactStop"));
    // The mascot at the fixed end: last in the handle on the right.
    QQuickItem *handle = panel.item("compactHandle");
    EXPECT_GT(named(handle, name("mascot"))->mapToItem(handle, QPointF()).x(),
        named(handle, name("clock"))->mapToItem(handle, QPointF()).x());

    panel.ui.setExpanded(true);
    panel.views.settle();
    EXPECT_GT(centreX("expandedHandle"), centreX("expandedStop"));
    EXPECT_GT(centreY("expandedBar"), centreY("liveText")); // lower half: the text above the bar
    panel.ui.setV(1);
    panel.views.settle();
    EXPECT_LT(centreY("expandedBar"), centreY("liveText"));
    EXPECT_EQ(panel.root->implicitWidth(), 400);
}

TEST(MeetingRecordingView, NoteStatesSayWhatToExpect)
{
    struct Case {
        bool on;
        const char *issue;
        const char *title;
        const char *body;
    };
    const Case cases[] = {
        {false, "", "Texte en direct coupé", "Tu peux l'allumer dans Réglages › Réunions."},
        {false, "Texte en direct indisponible", "Texte en direct coupé",
            "Tu peux l'allumer dans Réglages › Réunions."},
        {true, "", "J'écoute…",
            "Le texte arrive toutes les 20 à 30 secondes, tant que ce panneau reste ouvert."},
        {true, "Texte en direct indisponible", "Texte en direct indisponible",
            "Le compte rendu sera quand même rédigé à la fin."},
    };
    for (const Case &c : cases) {
        Panel panel(QStringLiteral("recording"));
        panel.ui.setExpanded(true);
        panel.controller.liveOn = c.on;
        panel.controller.liveIssue = name(c.issue);
        ASSERT_TRUE(panel.load());
        EXPECT_TRUE(panel.shown("liveNote")) << c.title;
        EXPECT_FALSE(panel.shown("liveList"));
        EXPECT_EQ(panel.item("noteTitle")->property("text").toString(), name(c.title));
        EXPECT_EQ(panel.item("noteBody")->property("text").toString(), name(c.body));
    }
}

TEST(MeetingRecordingView, LinesShowAsWrittenWithTheirSpeakerColour)
{
    Panel panel(QStringLiteral("recording"));
    panel.ui.setExpanded(true);
    const QString markup = QStringLiteral("<b>x</b><img src=\"file:///etc/hostname\">");
    panel.controller.liveLines = {line(4503.7, "Toi", markup),
        line(108, "Participants", QStringLiteral("Oui.")), line(121, "toi", QStringLiteral("Pas moi."))};
    panel.controller.liveIssue = QStringLiteral("Texte en direct indisponible");
    panel.controller.liveOn = false; // lines stay once they exist
    ASSERT_TRUE(panel.load());
    EXPECT_TRUE(panel.shown("liveList"));
    EXPECT_FALSE(panel.shown("liveNote"));
    EXPECT_TRUE(panel.shown("issueLine"));
    EXPECT_TRUE(test_support::markupReaders(panel.root, QStringLiteral("<img")).isEmpty());
    const QList<QQuickItem *> rows = test_support::allNamed(panel.root, name("liveLine"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(named(rows[0], name("lineText"))->property("text").toString(), markup);
    EXPECT_EQ(named(rows[0], name("lineTime"))->property("text").toString(), u"75:03");
    const QColor toi = named(rows[0], name("lineWho"))->property("color").value<QColor>();
    EXPECT_NE(named(rows[1], name("lineWho"))->property("color").value<QColor>(), toi);
    EXPECT_EQ(named(rows[1], name("lineWho"))->property("color").value<QColor>(),
        named(rows[2], name("lineWho"))->property("color").value<QColor>());
}

TEST(MeetingRecordingView, OverflowFollowsTheLines)
{
    Panel panel(QStringLiteral("recording"));
    panel.ui.setExpanded(true);
    panel.controller.liveLines
        = {line(1, "Toi", QStringLiteral("Bonjour.")), line(3, "Participants", QStringLiteral("Salut."))};
    ASSERT_TRUE(panel.load());
    QQuickItem *live = panel.item("liveText");
    EXPECT_FALSE(live->property("overflowing").toBool());
    auto opacities = [&panel] {
        QList<double> found;
        for (QQuickItem *row : test_support::allNamed(panel.root, QStringLiteral("liveLine")))
            found << row->opacity();
        return found;
    };
    EXPECT_EQ(opacities(), QList<double>({1.0, 1.0})); // nothing fades while the lines fit
    QVariantList many;
    for (int i = 0; i < 12; ++i)
        many << line(
            10 * i, i % 2 ? "Toi" : "Participants", QStringLiteral("Une ligne de plus, numéro %1.").arg(i));
    panel.change("liveLines", many);
    EXPECT_TRUE(live->property("overflowing").toBool());
    // The newest line is scrolled into view, the older ones fade out at the top.
    QQuickItem *list = panel.item("liveList");
    EXPECT_TRUE(QTest::qWaitFor([list] {
        const double end = list->property("contentHeight").toDouble() - list->height();
        return std::abs(list->property("contentY").toDouble() - end) < 1;
    }));
    panel.views.settle();
    const QList<double> faded = opacities();
    ASSERT_EQ(faded.size(), 12);
    EXPECT_EQ(faded.first(), 0.0);
    EXPECT_EQ(faded.last(), 1.0);
}

} // namespace
