#pragma once

// The hub loaded offscreen with a little of everything (two dictations, one of them a note,
// three dictionary words, a meeting), driven by the keyboard: the keyboard tests' shared rig.
#include "account/views/trust_poll.h"
#include "hub/hub_nav.h"
#include "look/theme.h"
#include "meeting/meeting_store.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "store/store.h"

#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>

namespace hub_keyboard {

inline const QStringList sidebarStops{QStringLiteral("sidebarRow-home"), QStringLiteral("sidebarRow-history"),
    QStringLiteral("sidebarRow-notebook"), QStringLiteral("sidebarRow-meetings"),
    QStringLiteral("sidebarRow-command"), QStringLiteral("sidebarRow-snippets"),
    QStringLiteral("sidebarRow-style"), QStringLiteral("sidebarRow-dictionary"),
    // The foot: the account, sounds, theme and settings buttons ("Quitter Parlio" shows only
    // without a tray).
    QStringLiteral("avatarButton"), QStringLiteral("soundButton"), QStringLiteral("themeButton"),
    QStringLiteral("settingsButton")};

// The page the hub shows.
inline QQuickItem *hubPage(QQuickItem *view)
{
    return view->property("page").value<QQuickItem *>();
}

// The nearest holder of `item` with an object name.
inline QString namedHolderOf(const QQuickItem *item)
{
    const QQuickItem *holder = item->parentItem();
    while (holder && holder->objectName().isEmpty())
        holder = holder->parentItem();
    return holder ? holder->objectName() : QString();
}

// Whether `item` lies in the snippet form, whose own fields are walked by its own tests.
inline bool inSnippetForm(const QQuickItem *item)
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (QString::fromLatin1(p->metaObject()->className()).startsWith(QStringLiteral("SnippetForm")))
            return true;
    }
    return false;
}

// A stop's name: its object name; a picker's option or a strip's tab by its holder and label;
// a chip by its word; a link by its heading.
inline QString tabStopName(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("(none)");
    const QString name = item->objectName();
    if (name == QStringLiteral("option") || name == QStringLiteral("tab")) {
        const QQuickItem *strip = item->parentItem() ? item->parentItem()->parentItem() : nullptr;
        return (strip ? strip->objectName() : QString()) + u'/'
            + item->property("modelData").toMap().value(QStringLiteral("label")).toString();
    }
    if (name == QStringLiteral("chip"))
        return name + u'/' + item->property("modelData").toString();
    if (name == QStringLiteral("link"))
        return namedHolderOf(item) + QStringLiteral("/link");
    if (name.isEmpty())
        return namedHolderOf(item) + QStringLiteral("/…");
    return name;
}

class HubByTab : public ::testing::Test {
public:
    // The one meeting the meetings store holds.
    QUuid meetingId;

protected:
    void SetUp() override
    {
        look::Theme::setFrozen(true);
        Prefs::d().setValue(QStringLiteral("sidebarTourDone"), true);
        Prefs::d().setValue(QStringLiteral("vocabulary"), QStringLiteral("Nimbo, Lustrin, Parlio"));
        Dictation said;
        said.date = Store::shared().now().addSecs(-120);
        said.text = QStringLiteral("Bonjour Marie, à demain.");
        said.seconds = 2;
        said.appName = QStringLiteral("Mousepad");
        Store::shared().add(said);
        Dictation note = said;
        note.id = QUuid::createUuid();
        note.date = Store::shared().now().addSecs(-60);
        note.text = QStringLiteral("Acheter du pain.");
        note.note = true;
        Store::shared().add(note);

        Meeting meeting;
        meeting.status = QStringLiteral("done");
        meeting.title = QStringLiteral("Point d'équipe");
        meeting.summary = {QStringLiteral("Le lancement avance.")};
        meeting.actions = {{QStringLiteral("Toi"), QStringLiteral("Envoyer le devis"), false},
            {QStringLiteral("Karim"), QStringLiteral("Relire la maquette"), false}};
        meeting.lines = {{0, QStringLiteral("Toi"), QStringLiteral("Bonjour à tous.")}};
        meetingId = meeting.id;
        meetings = std::make_unique<MeetingStore>(QList<Meeting>{meeting});
    }

    QQuickItem *load(QSize size = {1100, 680})
    {
        QQuickItem *item = views.load(QStringLiteral("HubView"),
            {{QStringLiteral("store"), QVariant::fromValue(&Store::shared())},
                {QStringLiteral("meetings"), QVariant::fromValue<QObject *>(meetings.get())},
                {QStringLiteral("nav"), QVariant::fromValue(&hub::HubNav::shared())},
                {QStringLiteral("tour"), QVariant::fromValue<QObject *>(nullptr)},
                {QStringLiteral("trustPoll"), QVariant::fromValue(&poll)}},
            size);
        EXPECT_NE(item, nullptr) << views.warningText();
        return item;
    }

    QQuickItem *focused() { return views.window().activeFocusItem(); }

    // The one focus ring shown, which must frame the control the keyboard is on (a text field's
    // ring frames its box, around the input).
    ::testing::AssertionResult ringAround(QQuickItem *item)
    {
        QList<QQuickItem *> shown;
        for (QQuickItem *ring :
            test_support::allNamed(views.window().contentItem(), QStringLiteral("focusRing"))) {
            if (test_support::isShown(ring))
                shown.append(ring);
        }
        if (shown.size() != 1)
            return ::testing::AssertionFailure() << shown.size() << " rings shown";
        const QRectF ring
            = shown.first()->mapRectToScene(QRectF(0, 0, shown.first()->width(), shown.first()->height()));
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (!ring.contains(box.center()))
            return ::testing::AssertionFailure() << "the ring is elsewhere";
        return ::testing::AssertionSuccess();
    }

    // Whether `item` is in the part of the page in sight (an item of the sidebar always is).
    bool inSight(QQuickItem *view, const QQuickItem *item)
    {
        QQuickItem *scroll = test_support::named(view, QStringLiteral("pageScroll"));
        auto *flickable = scroll ? scroll->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!flickable || !scroll->isAncestorOf(item))
            return true;
        const QRectF box = item->mapRectToItem(flickable, QRectF(0, 0, item->width(), item->height()));
        return box.top() >= 0 && box.bottom() <= flickable->height();
    }

    // The names of the stops Tab (or Shift+Tab) reaches from where the keyboard is, up to the
    // first stop met again, each checked for its ring and its place in sight.
    QStringList tabRound(QQuickItem *view, bool backwards)
    {
        QStringList names;
        views.tabRound(backwards, [&](QQuickItem *item) {
            if (inSnippetForm(item))
                return;
            names.append(tabStopName(item));
            EXPECT_TRUE(ringAround(item)) << names.last().toStdString();
            EXPECT_TRUE(inSight(view, item)) << names.last().toStdString();
        });
        return names;
    }

    // Tab from where the keyboard is to the stop named `name`; false when a round passes
    // without it.
    bool tabTo(const QString &name)
    {
        return views.tabUntil([&] { return tabStopName(focused()) == name; });
    }

    TrustPoll poll;
    std::unique_ptr<MeetingStore> meetings;
    test_support::ViewLoader views{{QStringLiteral("Parlio.Hub")}};
};

} // namespace hub_keyboard
