// The sign-in gate in the window a small screen leaves the main window (800 × 575: an 800 × 600
// screen under a title bar; 1024 × 545: a 1024 × 600 screen under a desktop panel and a title
// bar), with the notes that appear under its fields: no two of the texts and controls shown
// overlap, Tab brings each control it reaches wholly into sight, and the screen scrolled to its
// end shows its last line.
#include "gate_fixture.h"

#include "platform/folders.h"

#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using test_support::named;

struct SmallGate {
    const char *label;
    QSize window;
    // A pending code's e-mail (the code entry), else the sign-in form.
    const char *code;
    const char *state;
    const char *issue;
    // Whether "Mot de passe oublié ?" was clicked, its note shown.
    bool forgotten;
};

void PrintTo(const SmallGate &c, std::ostream *os)
{
    *os << c.label;
}

// The part of the item the window shows: its box cut by the areas that clip it and by the
// window.
QRectF gateShownPart(const QQuickItem *item)
{
    QRectF part = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (at->clip())
            part &= at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
    }
    return part & QRectF(QPointF(0, 0), item->window()->size());
}

bool wholeInWindow(const QQuickItem *item)
{
    return gateShownPart(item) == item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

std::string gateItemName(const QQuickItem *item)
{
    const QString text = item->property("text").toString();
    const QRectF part = gateShownPart(item);
    return QStringLiteral("%1 (%2,%3 %4×%5)")
        .arg(item->objectName().isEmpty() ? QStringLiteral("« %1 »").arg(text.left(40)) : item->objectName())
        .arg(part.x())
        .arg(part.y())
        .arg(part.width())
        .arg(part.height())
        .toStdString();
}

class GateHubFitsSmallScreen : public GateFixture, public ::testing::WithParamInterface<SmallGate> {
protected:
    test_support::ViewLoader views{{QStringLiteral("Parlio.Account")}};
};

TEST_P(GateHubFitsSmallScreen, NothingOverlapsAndEverythingComesIntoSight)
{
    const SmallGate &c = GetParam();
    // With this computer's own backend and its account made: the longest texts (the
    // problem's advice, what a link says).
    const QString local = platform::folders::supportDir() + QStringLiteral("/backend-local");
    ASSERT_TRUE(QDir().mkpath(local));
    QFile made(local + QStringLiteral("/compte.json"));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    QVariantMap preview{{QStringLiteral("state"), QString::fromLatin1(c.state)},
        {QStringLiteral("issue"), QString::fromLatin1(c.issue)}};
    if (*c.code)
        preview.insert(QStringLiteral("code"), QString::fromLatin1(c.code));
    QQuickItem *view = views.load(QStringLiteral("AccountGateView"),
        {{QStringLiteral("account"), QVariant::fromValue(account.get())},
            {QStringLiteral("preview"), preview}},
        c.window);
    ASSERT_NE(view, nullptr) << views.warningText();
    ASSERT_TRUE(views.activate());
    if (c.forgotten) {
        // By the keyboard: the link may be below the part in sight.
        QQuickItem *link = named(view, QStringLiteral("forgotPasswordLink"));
        ASSERT_TRUE(views.tabUntil([&] { return link->hasActiveFocus(); }));
        views.keyClick(Qt::Key_Return);
        ASSERT_NE(test_support::shownNamed(view, QStringLiteral("linkNote")), nullptr);
        view->forceActiveFocus();
    }
    ASSERT_TRUE(views.settle());

    // What the user reads and uses: texts, and the controls Tab reaches.
    QList<QQuickItem *> shown;
    for (QQuickItem *text : test_support::shownTextItems(view)) {
        if (!text->property("text").toString().isEmpty())
            shown.append(text);
    }
    const QList<QQuickItem *> stops = views.tabRound(false,
        [&](QQuickItem *stop) { EXPECT_TRUE(wholeInWindow(stop)) << "Tab reached " << gateItemName(stop); });
    EXPECT_GE(stops.size(), 2);
    for (QQuickItem *stop : stops) {
        if (!shown.contains(stop))
            shown.append(stop);
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QQuickItem *a = shown[i];
            const QQuickItem *b = shown[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRectF both = gateShownPart(a) & gateShownPart(b);
            EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5)
                << gateItemName(a) << " and " << gateItemName(b) << " overlap";
        }
    }

    // Scrolled to its end (by the wheel, or a drag), the screen shows its last line whole.
    QQuickItem *last = named(view, *c.code ? QStringLiteral("backLink") : QStringLiteral("footer"));
    ASSERT_NE(last, nullptr);
    if (!wholeInWindow(last)) {
        QQuickItem *area = named(view, QStringLiteral("gateScroll"));
        ASSERT_NE(area, nullptr) << gateItemName(last) << " is cut, and the screen does not scroll";
        area->setProperty(
            "contentY", std::max(0.0, area->property("contentHeight").toReal() - area->height()));
        ASSERT_TRUE(views.settle());
        EXPECT_TRUE(wholeInWindow(last)) << gateItemName(last);
    }
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

const QSize screen800x600(800, 575);
const QSize screen1024x600(1024, 545);

// clang-format off
INSTANTIATE_TEST_SUITE_P(Screens, GateHubFitsSmallScreen, ::testing::Values(
    SmallGate{"SignIn800x600",                  screen800x600,  "", "signedOut",      "",               false},
    SmallGate{"ProblemAndLinkNote800x600",      screen800x600,  "", "signedOut",      "badCredentials", true},
    SmallGate{"SessionExpiredProblemAndLinkNote1024x600", screen1024x600, "", "sessionExpired", "badCredentials", true},
    SmallGate{"CodeWithProblem1024x600",        screen1024x600, "ana@example.org", "signedOut", "badCode", false}),
    [](const auto &info) { return std::string(info.param.label); });
// clang-format on

} // namespace
