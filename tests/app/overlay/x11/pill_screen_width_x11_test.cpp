// The pill's real window on a private X server as narrow as a small laptop's screen (built
// and run once at 1024 × 768 and once at 1366 × 768, PARLIO_PILL_SCREEN_WIDTH): a failure
// longer than the screen is wide stays inside the screen's visible frame and is read from its
// start, wherever the user left the pill; the few words the pill says for a local service
// that is not running show whole.
#include "account/local_account_help.h"
#include "app/overlay/overlay_panel.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "support/printers.h"
#include "support/views/item_search.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The whole advice for a backend address the user set, as the history row keeps it.
const QString wholeAdvice
    = QStringLiteral("Le service local de cet ordinateur ne tourne pas à http://127.0.0.1:8787, l'adresse de "
                     "PARLIO_BACKEND_URL : démarre-le à cette adresse, ou quitte Parlio et relance-le avec "
                     "./scripts/run.sh sans PARLIO_BACKEND_URL, qui démarre ce service");

QQuickWindow *shownPillWindow()
{
    for (QWindow *candidate : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(candidate); quick && quick->isExposed())
            return quick;
    }
    return nullptr;
}

std::string placed(const QQuickWindow *pill, const QRect &visible)
{
    return ::testing::PrintToString(QRectF(pill->geometry())) + " in "
        + ::testing::PrintToString(QRectF(visible));
}

struct SpotCase {
    const char *label;
    std::optional<double> x; // the saved spot's fraction of the width; none for the default spot
};

class PillOnANarrowScreenX11 : public ::testing::TestWithParam<SpotCase> {
protected:
    // The pill's window once the X server shows it at `width` points wide; null when it never
    // does.
    QQuickWindow *pillAt(int width)
    {
        QQuickWindow *pill = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] { return (pill = shownPillWindow()) != nullptr && pill->width() == width; }, 10000);
        return shown ? pill : nullptr;
    }

    // Whether the pill comes to stand inside `visible`: the move the panel asked for lands
    // with the resize, or after it.
    static bool comesInside(const QQuickWindow *pill, const QRect &visible)
    {
        return QTest::qWaitFor([&] { return visible.contains(pill->geometry()); }, 10000);
    }

    OverlayPanel panel;
};

TEST_P(PillOnANarrowScreenX11, ALongFailureStaysOnTheScreenAndIsReadFromItsStart)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->geometry().width(), PARLIO_PILL_SCREEN_WIDTH);
    const QRect visible = screen->availableGeometry();
    if (const std::optional<double> x = GetParam().x)
        Prefs::d().setValue(QStringLiteral("pillSpot"), QVariantList{0.0, *x, 0.06});

    panel.show(OverlayPhase::error(wholeAdvice));
    QQuickWindow *pill = pillAt(visible.width());
    ASSERT_TRUE(pill) << "the pill is as wide as the screen's visible frame";
    EXPECT_TRUE(comesInside(pill, visible)) << placed(pill, visible);
    QQuickItem *text = test_support::named(pill->contentItem(), QStringLiteral("pillText"));
    ASSERT_TRUE(text);
    ASSERT_GT(text->implicitWidth(), visible.width()) << "the text alone is wider than the screen";
    EXPECT_TRUE(text->property("truncated").toBool());
    const QRectF drawn = QRectF(text->mapToGlobal(QPointF(0, 0)), text->size());
    EXPECT_GE(drawn.left(), visible.left() + 12) << "its first letter is on the screen";
    EXPECT_LE(drawn.right(), visible.right() + 1 - 12);

    // What the pill says for that failure shows whole, at the same anchor.
    const QString brief = local_account_help::notRunningInBrief();
    panel.show(OverlayPhase::error(brief));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pill->width() < visible.width(); }, 10000));
    QQuickItem *briefText = test_support::named(pill->contentItem(), QStringLiteral("pillText"));
    ASSERT_TRUE(briefText);
    EXPECT_EQ(briefText->property("text").toString(), brief);
    EXPECT_FALSE(briefText->property("truncated").toBool());
    EXPECT_TRUE(comesInside(pill, visible)) << placed(pill, visible);
}

INSTANTIATE_TEST_SUITE_P(Spots, PillOnANarrowScreenX11,
    ::testing::Values(
        SpotCase{"DefaultSpot", std::nullopt}, SpotCase{"LeftThird", 0.1}, SpotCase{"RightThird", 0.95}),
    [](const auto &info) {
        return std::string(info.param.label) + "At" + std::to_string(PARLIO_PILL_SCREEN_WIDTH);
    });

} // namespace
