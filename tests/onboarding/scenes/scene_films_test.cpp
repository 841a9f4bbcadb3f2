/*
 * Tests the text helpers and the SceneFilms object that the onboarding films call. The scene_text
 * functions build HTML in which the part not yet shown stays in the string inside a transparent
 * span, so the text keeps its final layout while it appears, and they count characters rather than
 * UTF-16 units. SceneFilms turns the stored hotkey into step texts, writes a frame to a
 * look::Local only when it differs, plays a tick only when the picked example changes, and serves
 * the tab and example tables.
 */
#include "look/local.h"
#include "look/sounds.h"
#include "onboarding/command_timeline.h"
#include "onboarding/scene_films.h"
#include "onboarding/scene_text.h"
#include "platform/sound_output.h"
#include "store/prefs.h"

#include "fakes/fake_sound_output.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(SceneText, RevealKeepsTheWholeTextAndHidesAllButTheFirstCharacters)
{
    struct Case {
        int count;
        QString expected;
    };
    const QString hidden = QStringLiteral("<span style=\"color:transparent\">");
    // The text is HTML-escaped and counted by its source characters, so "<" is one character and
    // is never cut inside &lt;; a count of 0 or below hides everything, and a count at or past the
    // length gives no span at all.
    const Case cases[] = {
        {0, hidden + QStringLiteral("a&lt;b</span>")},
        {-3, hidden + QStringLiteral("a&lt;b</span>")},
        {2, QStringLiteral("a&lt;") + hidden + QStringLiteral("b</span>")},
        {3, QStringLiteral("a&lt;b")},
        {99, QStringLiteral("a&lt;b")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scene_text::reveal(QStringLiteral("a<b"), c.count), c.expected) << c.count;
}

TEST(SceneText, RevealNeverSplitsACharacter)
{
    // "é" written as e + combining accent is one character.
    EXPECT_EQ(scene_text::prefix(QStringLiteral("e\u0301x"), 1), QStringLiteral("e\u0301"));
    // A character outside the BMP is two UTF-16 units but one character, so a prefix of 1 keeps
    // the whole emoji.
    EXPECT_EQ(scene_text::prefix(QStringLiteral("\U0001F600x"), 1), QStringLiteral("\U0001F600"));
}

TEST(SceneText, TheSpokenInstructionOpensItsGuillemetWithTheFirstCharacter)
{
    const QString hidden = QStringLiteral("<span style=\"color:transparent\">");
    // The guillemets go with the text: at 0 even the opening « is hidden, from 1 it shows with the
    // first letter, and even at the full count of 6 the closing » stays hidden.
    EXPECT_EQ(scene_text::spoken(QStringLiteral("résume"), 0), hidden + QStringLiteral("« résume »</span>"));
    EXPECT_EQ(scene_text::spoken(QStringLiteral("résume"), 1),
        QStringLiteral("« r") + hidden + QStringLiteral("ésume »</span>"));
    EXPECT_EQ(scene_text::spoken(QStringLiteral("résume"), 6),
        QStringLiteral("« résume") + hidden + QStringLiteral(" »</span>"));
}

class SceneFilmsTest : public ::testing::Test {
protected:
    SceneFilms films;
};

TEST_F(SceneFilmsTest, TheKeyLabelIsTheFirstStoredKeyOrRightControl)
{
    EXPECT_EQ(films.keyLabel(), QStringLiteral("Ctrl droite"));
    EXPECT_EQ(films.commandSteps(films.keyLabel())[1].toMap()[QStringLiteral("detail")].toString(),
        QStringLiteral("Maintiens Ctrl droite et parle."));
    EXPECT_EQ(films.snippetSteps(films.keyLabel())[0].toMap()[QStringLiteral("title")].toString(),
        QStringLiteral("Tu maintiens Ctrl droite"));
    // The stored symbol label ⌥ droite comes back as Alt droite, so keyLabel spells the modifier
    // out in words.
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 61, 0x40, QStringLiteral("⌥ droite")}});
    EXPECT_EQ(films.keyLabel(), QStringLiteral("Alt droite"));
}

TEST_F(SceneFilmsTest, KeepStoresOnlyAFrameThatDiffers)
{
    look::Local state;
    state.setInitial(QJSValue()); // starts empty
    QSignalSpy changes(&state, &look::Local::valueChanged);
    const QVariant first = QVariant::fromValue(films.commandAt(8.5, QStringLiteral("translate")));
    // The Local starts empty, so the first frame always differs and is written; keep's result says
    // whether it wrote.
    EXPECT_TRUE(films.keep(&state, first));
    // 8.6 s draws the same frame as 8.5 s: nothing is written.
    EXPECT_FALSE(films.keep(&state, QVariant::fromValue(films.commandAt(8.6, QStringLiteral("translate")))));
    EXPECT_TRUE(films.keep(&state, QVariant::fromValue(films.commandAt(9.5, QStringLiteral("translate")))));
    EXPECT_EQ(changes.size(), 2);
    // A null Local is refused with false and no write.
    EXPECT_FALSE(films.keep(nullptr, first));
}

TEST_F(SceneFilmsTest, PickingAnotherExamplePlaysTickButTheSameOneStaysSilent)
{
    auto output = std::make_unique<fakes::FakeSoundOutput>();
    const auto log = output->log();
    platform::SoundOutput::install(std::move(output));
    // choose returns the picked id in both cases; only a change from the current id plays the
    // tick.
    EXPECT_EQ(
        films.choose(QStringLiteral("translate"), QStringLiteral("translate")), QStringLiteral("translate"));
    EXPECT_TRUE(log->calls.isEmpty());
    EXPECT_EQ(films.choose(QStringLiteral("translate"), QStringLiteral("reply")), QStringLiteral("reply"));
    EXPECT_EQ(log->calls.count(QStringLiteral("tick:play")), 1);
}

TEST_F(SceneFilmsTest, SoundBarsRestAt4WhileTheKeyIsUp)
{
    // Samples waves 0, 7, … 49 for each of the 7 bars: with the key up every bar rests at 4, and
    // with it down each height stays between 5 and 23.
    for (int wave = 0; wave < 50; wave += 7) {
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(films.barHeight(i, wave, false), 4);
            const double h = films.barHeight(i, wave, true);
            EXPECT_GE(h, 5);
            EXPECT_LE(h, 23);
        }
    }
}

TEST_F(SceneFilmsTest, TabsAndExamplesComeFromTheTables)
{
    const QVariantList tabs = films.commandTabs();
    ASSERT_EQ(tabs.size(), 5);
    EXPECT_EQ(tabs[4].toMap()[QStringLiteral("value")].toString(), QStringLiteral("reply"));
    EXPECT_EQ(tabs[4].toMap()[QStringLiteral("label")].toString(), QStringLiteral("Répondre"));
    EXPECT_EQ(films.commandExample(QStringLiteral("unknown"))[QStringLiteral("id")].toString(),
        QStringLiteral("translate"));
    EXPECT_EQ(films.snippetExample(7)[QStringLiteral("said")].toString(), QStringLiteral("réponse absence"));
    // Index 0 with count 3 reveals "12 ", the first three characters of the bold part; the hidden
    // rest sits in a transparent span nested inside the weight span, while the text before it is
    // always shown.
    EXPECT_EQ(films.snippetWindowText(0, 3),
        QStringLiteral("Tu peux m'envoyer le colis ici : <span style=\"font-weight:500\">12 "
                       "<span style=\"color:transparent\">rue des Lilas, 75011 Paris</span></span>"));
}

} // namespace
