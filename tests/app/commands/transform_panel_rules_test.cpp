// The result panel's rules: the title, the source folded to one line, the scroll area's
// height and the panel's place on the visible frame (y-up).
#include "app/commands/transform_model.h"
#include "app/commands/transform_placement.h"

#include <gtest/gtest.h>

namespace {

// Without an instruction the title is "Résultat". Otherwise only the first character is raised,
// accented ones included, and the rest keeps its case ("STP" stays).
TEST(TransformModelRules, TheTitleIsTheInstructionWithACapital)
{
    TransformModel model;
    EXPECT_EQ(model.title(), QStringLiteral("Résultat"));
    model.setInstruction(QStringLiteral("traduis en anglais"));
    EXPECT_EQ(model.title(), QStringLiteral("Traduis en anglais"));
    model.setInstruction(QStringLiteral("économise des mots, STP"));
    EXPECT_EQ(model.title(), QStringLiteral("Économise des mots, STP"));
}

TEST(TransformModelRules, ANewModelHasItsDefaults)
{
    const TransformModel model;
    EXPECT_TRUE(model.copied());
    EXPECT_EQ(model.textHeight(), 120);
    EXPECT_TRUE(model.source().isEmpty());
}

// Every kind of line break, including U+2028, U+0085, lone CR and vertical tab, becomes a single
// space, and runs of breaks collapse into one. A text made only of breaks folds to empty.
TEST(TransformModelRules, TheSourceIsFoldedToOneLineOfAtMost240Characters)
{
    struct Case {
        const char *name;
        QString source;
        QString folded;
    };
    // The limit counts characters and not UTF-16 units, so 250 of these pairs are cut to 240
    // pairs, which is 480 units.
    const QString e = QStringLiteral("e\u0301"); // one character, two code units
    const QList<Case> cases{
        {"blank line and CR LF", QStringLiteral("Un\n\nDeux\r\nTrois"), QStringLiteral("Un Deux Trois")},
        {"other breaks", QStringLiteral("a\u2028b\u0085c\rd\u000Be"), QStringLiteral("a b c d e")},
        {"only breaks", QStringLiteral("\n\r\n\u2029"), QString()},
        {"300 characters", QString(300, u'x'), QString(240, u'x')},
        {"combining marks count once", e.repeated(250), e.repeated(240)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TransformModel::foldSource(c.source), c.folded) << c.name;
}

// Height is the measured height rounded up, plus 4, then capped at half the visible height but
// never below 180. 149.2 gives 150 + 4 = 154. With 2000 on a frame of 1000 it gives 500. On a
// frame of 300 the half is 150, so the floor of 180 wins, as it does with no screen.
TEST(TransformPlacement, TheScrollAreaIsTheResultPlusFourUpToTheCap)
{
    struct Case {
        double measured;
        double visibleHeight;
        double expected;
    };
    const QList<Case> cases{
        {150, 1000, 154}, // fits: on any screen
        {150, 0, 154}, {149.2, 1000, 154}, // rounded up first
        {2000, 1000, 500}, // half of the frame
        {2000, 300, 180}, // never below 180
        {2000, 0, 180}, // no screen
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            transform_placement::textHeight(c.measured, QRectF(0, 0, 1440, c.visibleHeight)), c.expected)
            << c.measured << " on " << c.visibleHeight;
}

TEST(TransformPlacement, ThePanelSitsAboveTheBottomUnlessItIsTooTall)
{
    // x centres the 600-wide panel: 100 + 1440 / 2 − 300 = 520.
    const QRectF visible(100, 40, 1440, 800); // y-up: bottom 40, top 840
    struct Case {
        const char *name;
        double height;
        QPointF origin;
    };
    // 300 tall: 40 + 52 = 92. 760 tall exceeds 800 − 62 = 738, so its top goes to 840 − 10 = 830,
    // giving an origin of 70. 795 tall would reach 35, below the bottom, so it is held at 40.
    const QList<Case> cases{
        {"fits: bottom 52 above the frame's bottom", 300, {520, 92}},
        {"taller than the height less 62: top 10 below the top", 760, {520, 70}},
        {"taller than the height less 10: on the bottom", 795, {520, 40}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(transform_placement::origin(visible, QSizeF(600, c.height)), c.origin) << c.name;
    // No screen: the zero rectangle.
    EXPECT_EQ(transform_placement::origin(QRectF(), QSizeF(600, 300)), QPointF(-300, 0));
}

} // namespace
