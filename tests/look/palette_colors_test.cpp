#include "look/palette.h"

#include <gtest/gtest.h>

using look::ColorPair;
using look::UI;

TEST(Palette, SingleColoursAreTheSameInBothAppearances)
{
    EXPECT_EQ(UI::accent().night, UI::accent().day);
    EXPECT_EQ(UI::accent().night, QColor(110, 92, 214));
    EXPECT_EQ(UI::onAccent().night, QColor(Qt::white));
    EXPECT_EQ(UI::onAccent().day, QColor(Qt::white));
}

TEST(Palette, RamuneIsTheSoftPairItself)
{
    EXPECT_EQ(&UI::ramune(), &UI::soft());
}

TEST(Palette, PairsAreBuiltOnceAndShared)
{
    EXPECT_EQ(&UI::ink(), &UI::ink());
}

TEST(Palette, TranslucentMembersKeepTheirOpacity)
{
    EXPECT_EQ(UI::cardStroke().night, QColor::fromRgbF(1, 1, 1, 0.08f));
    EXPECT_EQ(UI::cardStroke().day, QColor::fromRgbF(0, 0, 0, 0.06f));
    EXPECT_NEAR(UI::hairline().night.alphaF(), 0.09, 1e-4);
    EXPECT_NEAR(UI::hairline().day.alphaF(), 0.08, 1e-4);
}

TEST(Palette, TintIsWhiteAtNightAndLighterBlackByDay)
{
    const ColorPair none = UI::tint(0);
    EXPECT_EQ(none.night.alpha(), 0);
    EXPECT_EQ(none.day.alpha(), 0);
    const ColorPair tenth = UI::tint(0.1);
    EXPECT_EQ(tenth.night, QColor::fromRgbF(1, 1, 1, 0.1f));
    EXPECT_EQ(tenth.day, QColor::fromRgbF(0, 0, 0, 0.07f));
}

TEST(Palette, ResolvePicksTheSideOfTheAppearance)
{
    EXPECT_EQ(UI::bg().resolve(true), QColor(0, 0, 0));
    EXPECT_EQ(UI::bg().resolve(false), QColor(245, 245, 247));
    EXPECT_EQ(UI::sakura().resolve(true), QColor(255, 105, 97));
    EXPECT_EQ(UI::sakura().resolve(false), QColor(196, 48, 43));
}
