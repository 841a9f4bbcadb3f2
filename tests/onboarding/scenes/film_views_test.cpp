/*
 * Renders the onboarding film views offscreen from small QML snippets and checks them against the
 * pure state functions. The fixture installs a fake loop environment and a fake sound output
 * before anything loads, so each wake() ends one 50 ms sleep of the playing film and every sound
 * is logged. frameOf reads the frame a view keeps in its look::Local named "state", which the
 * tests compare with CommandTimeline, SnippetSceneState or DictionarySceneState at the matching
 * time. The remaining tests cover frozen still frames, line spacing in the mock windows, tab
 * picking, the step guide and a hotkey changed while a view is shown.
 */
#include "fake_scene_loop_environment.h"

#include "look/engine_setup.h"
#include "look/local.h"
#include "look/theme.h"
#include "onboarding/command_timeline.h"
#include "onboarding/dictionary_scene_state.h"
#include "onboarding/snippet_scene_state.h"
#include "platform/sound_output.h"
#include "store/hotkey_def.h"
#include "store/prefs.h"
#include "support/render/offscreen_render.h"

#include "fakes/fake_sound_output.h"
#include "support/views/item_search.h"

#include <QFont>
#include <QFontMetricsF>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRectF>

#include <gtest/gtest.h>

using test_support::named;

namespace {

using test_support::allNamed;

// Loads one film view offscreen, its loop on a fake clock.
class FilmView : public ::testing::Test {
protected:
    // Both fakes are installed before any view exists, so every view loaded later uses them; the
    // shared state kept here lets the tests drive the clock and read the sound log after the
    // unique_ptrs are handed over.
    FilmView()
    {
        look::prepareEngine(engine);
        auto environment = std::make_unique<FakeSceneLoopEnvironment>();
        loop = environment->state();
        SceneLoopEnvironment::install(std::move(environment));
        auto output = std::make_unique<fakes::FakeSoundOutput>();
        sounds = output->log();
        platform::SoundOutput::install(std::move(output));
    }

    QQuickItem *load(const char *type)
    {
        // Each view is wrapped in a one-line QML document that imports the onboarding module,
        // always at width 1000 so the layouts are the same in every test.
        const QByteArray qml
            = QByteArray("import QtQuick\nimport Parlio.Onboarding\n") + type + " { width: 1000 }\n";
        QQuickItem *item = renderer.load(qml);
        EXPECT_TRUE(item) << renderer.errorString().toStdString();
        if (item)
            renderer.settle();
        return item;
    }

    template <typename Frame> Frame frameOf(QQuickItem *view)
    {
        // Frame must be the type the view stores in its "state" Local; when that Local is missing
        // the expectation fails and a default-constructed Frame is returned.
        auto *state = view->findChild<look::Local *>(QStringLiteral("state"));
        EXPECT_TRUE(state);
        return state ? state->value().value<Frame>() : Frame{};
    }

    QString text(QQuickItem *view, const char *name)
    {
        QQuickItem *item = named(view, QString::fromUtf8(name));
        EXPECT_TRUE(item) << name;
        return item ? item->property("text").toString() : QString();
    }

    double opacity(QQuickItem *view, const char *name)
    {
        // A missing item yields -1, which no real opacity equals, so any opacity comparison fails
        // along with the lookup.
        QQuickItem *item = named(view, QString::fromUtf8(name));
        EXPECT_TRUE(item) << name;
        return item ? item->opacity() : -1;
    }

    // Ends the sleep the view's loop is waiting on so the film moves one step; false means no
    // sleep is pending, as happens for a frozen film.
    bool wake() { return FakeSceneLoopEnvironment::wake(*loop); }

    QQmlEngine engine;
    test_render::OffscreenRenderer renderer{engine};
    std::shared_ptr<FakeSceneLoopEnvironment::Shared> loop;
    std::shared_ptr<fakes::FakeSoundOutput::Log> sounds;
};

TEST_F(FilmView, TheCommandPagePlaysTheTranslateFilmFromZero)
{
    QQuickItem *page = load("CommandSoonPage");
    ASSERT_TRUE(page);
    EXPECT_EQ(text(page, "toolTitle"), QStringLiteral("Commande IA"));
    const CommandExample &translate = CommandExample::byId(QStringLiteral("translate"));
    EXPECT_EQ(frameOf<CommandSceneState>(page), CommandTimeline::at(0.0, translate));
    // Twenty wakes of 50 ms take the film to 1.0 s, and the view must then hold exactly the
    // timeline's frame for 1.0 s.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(wake());
    EXPECT_EQ(frameOf<CommandSceneState>(page), CommandTimeline::at(1.0, translate));
    EXPECT_EQ(opacity(page, "alreadyCopied"), 0.0) << "nothing typed into the panel yet";
    EXPECT_EQ(allNamed(page, QStringLiteral("tab")).size(), 5);
    for (int i = 0; i < 50; ++i) // 3.5 s: the key held, the instruction half said
        ASSERT_TRUE(wake());
    // The grab taken at 3.5 s (70 wakes in all) is saved as a PNG; the test checks only that the
    // write succeeds.
    EXPECT_TRUE(test_render::writePng(
        renderer.grab(), test_render::rendersDir() + QStringLiteral("/command-page-3.5s.png")));
}

// The hairline under the examples runs along the whole row, past the last tab.
TEST_F(FilmView, TheCommandPagesTabRuleRunsAlongTheWholeRow)
{
    QQuickItem *page = load("CommandSoonPage");
    ASSERT_TRUE(page);
    QQuickItem *examples = named(page, QStringLiteral("examples"));
    ASSERT_TRUE(examples);
    QQuickItem *rule = named(examples, QStringLiteral("rule"));
    ASSERT_TRUE(rule);
    const QList<QQuickItem *> tabs = allNamed(examples, QStringLiteral("tab"));
    ASSERT_FALSE(tabs.isEmpty());
    // The last tab ends more than 1 px before the page's right edge, so a rule that starts at x 0
    // and is exactly page-wide runs past it.
    EXPECT_GT(page->width() - 1, tabs.last()->mapToItem(page, QPointF(tabs.last()->width(), 0)).x());
    EXPECT_EQ(rule->mapToItem(page, QPointF(0, 0)).x(), 0);
    EXPECT_EQ(rule->width(), page->width());
}

TEST_F(FilmView, PickingTheReplyTabRestartsTheFilmWithItsTextsAndTicksOnce)
{
    QQuickItem *page = load("CommandSoonPage");
    ASSERT_TRUE(page);
    // Ten wakes take the film to 0.5 s, so after the click the frame at 0 proves the film
    // restarted rather than never having moved.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(wake());
    const QList<QQuickItem *> tabs = allNamed(page, QStringLiteral("tab"));
    ASSERT_EQ(tabs.size(), 5);
    // The fifth tab is reply; clicking it must write "reply" into the Local named "pick" and
    // restart the film with the reply example's texts.
    renderer.click(tabs[4]);
    auto *pick = page->findChild<look::Local *>(QStringLiteral("pick"));
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->value().toString(), QStringLiteral("reply"));
    const CommandExample &reply = CommandExample::byId(QStringLiteral("reply"));
    EXPECT_EQ(frameOf<CommandSceneState>(page), CommandTimeline::at(0.0, reply));
    // One tick sound per real change of pick; a second click on the tab already picked must leave
    // the count at 1.
    EXPECT_EQ(sounds->calls.count(QStringLiteral("tick:play")), 1);
    renderer.click(tabs[4]);
    EXPECT_EQ(sounds->calls.count(QStringLiteral("tick:play")), 1) << "the picked tab again is silent";

    // A reply keeps the question and writes the answer under it.
    EXPECT_TRUE(named(page, QStringLiteral("replyText"))->isVisible());
    EXPECT_FALSE(named(page, QStringLiteral("pastedText"))->isVisible());
    EXPECT_EQ(text(page, "replyText"), QStringLiteral("J'arrive à 18 h."));
}

TEST_F(FilmView, AFrozenCommandPageShowsItsStillFrame)
{
    // The theme is frozen and the hotkey set before the load, so the loop gives its still frame at
    // once and the step detail names this key, its symbol label turned into Ctrl droite.
    look::Theme::setFrozen(true);
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")}});
    QQuickItem *page = load("CommandSoonPage");
    ASSERT_TRUE(page);
    // The command still frame is the timeline at 8.5 s, where only the pasted result is shown: the
    // copied text, voice bar, result panel and copy badge are all at opacity 0.
    EXPECT_EQ(frameOf<CommandSceneState>(page),
        CommandTimeline::at(8.5, CommandExample::byId(QStringLiteral("translate"))));
    EXPECT_FALSE(wake()) << "a frozen film never ticks";
    EXPECT_EQ(opacity(page, "pastedText"), 1.0);
    EXPECT_EQ(opacity(page, "copiedText"), 0.0);
    EXPECT_EQ(opacity(page, "voiceBar"), 0.0);
    EXPECT_EQ(opacity(page, "resultPanel"), 0.0);
    EXPECT_EQ(opacity(page, "copyBadge"), 0.0);
    EXPECT_EQ(opacity(page, "alreadyCopied"), 1.0);
    // Step 3 lit alone, with the accent bar.
    const QList<QQuickItem *> bars = allNamed(page, QStringLiteral("accentBar"));
    // Each of the three step rows has an accent bar, and only the active step's bar is visible,
    // here the third.
    ASSERT_EQ(bars.size(), 3);
    EXPECT_FALSE(bars[0]->isVisible());
    EXPECT_TRUE(bars[2]->isVisible());
    EXPECT_EQ(allNamed(page, QStringLiteral("stepDetail"))[1]->property("text").toString(),
        QStringLiteral("Maintiens Ctrl droite et parle."));
    EXPECT_TRUE(test_render::writePng(
        renderer.grab(), test_render::rendersDir() + QStringLiteral("/command-page-still.png")));
}

TEST_F(FilmView, TheSnippetSceneStartsStillWhenFrozenAndPlaysOtherwise)
{
    // The frozen snippet still is its frame at 4.0 s, with the window text fully revealed, so no
    // transparent span is left in it.
    look::Theme::setFrozen(true);
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")}});
    QQuickItem *scene = load("SnippetScene");
    ASSERT_TRUE(scene);
    EXPECT_EQ(frameOf<SnippetSceneState>(scene), SnippetSceneState::at(4.0));
    EXPECT_TRUE(text(scene, "windowText").contains(QStringLiteral("12 rue des Lilas, 75011 Paris</span>")));
    EXPECT_FALSE(text(scene, "windowText").contains(QStringLiteral("transparent")));
    EXPECT_EQ(allNamed(scene, QStringLiteral("stepTitle"))[0]->property("text").toString(),
        QStringLiteral("Tu maintiens Ctrl droite"));
    EXPECT_TRUE(test_render::writePng(
        renderer.grab(), test_render::rendersDir() + QStringLiteral("/snippet-scene-still.png")));

    // After the reset the same scene plays: 26 wakes of 50 ms reach 1.3 s, when the voice bar is
    // fully shown.
    look::Theme::resetForTesting();
    scene = load("SnippetScene");
    ASSERT_TRUE(scene);
    for (int i = 0; i < 26; ++i) // 1.3 s
        ASSERT_TRUE(wake());
    EXPECT_EQ(frameOf<SnippetSceneState>(scene), SnippetSceneState::at(1.3));
    EXPECT_EQ(opacity(scene, "voiceBar"), 1.0);
}

TEST_F(FilmView, TheDictionarySceneShowsTheRightLineAddedWhenFrozen)
{
    look::Theme::setFrozen(true);
    QQuickItem *scene = load("DictionaryScene");
    ASSERT_TRUE(scene);
    // The dictionary still is its frame at 7.5 s: the right line fully shown, the wrong line and
    // the adder hidden, and the button already reading Ajouté.
    EXPECT_EQ(frameOf<DictionarySceneState>(scene), DictionarySceneState::at(7.5));
    EXPECT_EQ(opacity(scene, "rightLine"), 1.0);
    EXPECT_EQ(opacity(scene, "wrongLine"), 0.0);
    EXPECT_EQ(opacity(scene, "adder"), 0.0);
    EXPECT_EQ(text(scene, "addButton"), QStringLiteral("Ajouté"));
    EXPECT_TRUE(text(scene, "rightLine").contains(QStringLiteral(">Figma</span>.")));
    EXPECT_TRUE(test_render::writePng(
        renderer.grab(), test_render::rendersDir() + QStringLiteral("/dictionary-scene-still.png")));
}

// The films' window texts run over several lines in a narrow window, 4 further apart than
// the font's own lines.
TEST_F(FilmView, TheFilmsWindowLinesAreFourApart)
{
    look::Theme::setFrozen(true);
    // Each entry pairs a film row at a narrow width, which forces the text to wrap, with the item
    // whose line spacing is measured; the command stage plays the short example.
    const std::pair<const char *, const char *> texts[] = {{"SnippetSceneRow { width: 560 }", "windowText"},
        {"DictionarySceneRow { width: 560 }", "rightLine"},
        {"CommandStage { width: 360; example: SceneFilms.commandExample(\"short\") }", "copiedText"}};
    for (const auto &[type, name] : texts) {
        const QByteArray qml = QByteArray("import QtQuick\nimport Parlio.Onboarding\n") + type + "\n";
        QQuickItem *row = renderer.load(qml);
        ASSERT_TRUE(row) << renderer.errorString().toStdString();
        renderer.settle();
        QQuickItem *text = named(row, QString::fromUtf8(name));
        ASSERT_TRUE(text) << name;
        const double spaced = text->height();
        const QFont font = text->property("font").value<QFont>();
        // The same text at the font's own line height tells the number of lines.
        text->setProperty("lineHeightMode", 0); // ProportionalHeight
        text->setProperty("lineHeight", 1.0);
        renderer.settle();
        const double natural = text->height();
        // The natural height divided by the font's line spacing gives the line count, and at least
        // 2 lines are needed for the spacing check to mean anything.
        const int lines = qRound(natural / QFontMetricsF(font).lineSpacing());
        ASSERT_GE(lines, 2) << type;
        // Each gap between lines adds 4: with 3 lines and a natural height of 60 the spaced text
        // must be 68 tall, within 1.
        EXPECT_NEAR(spaced, natural + (lines - 1) * 4, 1.0) << type << " " << lines;
    }
}

// The command stage's results, as plain text, are 4 further apart line by line than the
// font's own lines: each line more adds the font's line and 4.
TEST_F(FilmView, TheCommandStagesResultLinesAreFourApart)
{
    look::Theme::setFrozen(true);
    // These results are measured by the height each added line brings, so any fixed padding or
    // margin of the text cancels out of the comparison.
    const std::pair<const char *, const char *> texts[] = {{"summary", "pastedText"}, {"reply", "replyText"}};
    for (const auto &[example, name] : texts) {
        QQuickItem *stage
            = renderer.load(QByteArray("import QtQuick\nimport Parlio.Onboarding\n"
                                       "CommandStage { width: 600; example: SceneFilms.commandExample(\"")
                + example + "\") }\n");
        ASSERT_TRUE(stage) << renderer.errorString().toStdString();
        renderer.settle();
        QQuickItem *text = named(stage, QString::fromUtf8(name));
        ASSERT_TRUE(text) << name;
        // The height one line more adds, the text narrowed until it takes another line.
        const auto heightPerLine = [&] {
            text->setWidth(400);
            renderer.settle();
            const int lines = text->property("lineCount").toInt();
            const double height = text->height();
            // Narrows the text in 10 px steps from 400 until lineCount rises and divides the
            // height gained by the lines gained; if it gets down to 40 without a new line it
            // returns -1, which fails the checks below.
            for (double width = 400; width > 40; width -= 10) {
                text->setWidth(width);
                renderer.settle();
                const int more = text->property("lineCount").toInt();
                if (more > lines)
                    return (text->height() - height) / (more - lines);
            }
            return -1.0;
        };
        const double spaced = heightPerLine();
        text->setProperty("lineHeightMode", 0); // ProportionalHeight
        text->setProperty("lineHeight", 1.0);
        const double natural = heightPerLine();
        ASSERT_GT(natural, 0) << name;
        // At proportional height 1.0 each added line brings only the font's own line, so the
        // view's own spacing must add 4 more, within half a pixel.
        EXPECT_NEAR(spaced, natural + 4, 0.5) << name;
    }
}

// The command stage at its narrowest, with a long key name and the longest instruction: at
// every moment the voice bar shows, it stays inside the mock window and its words inside it.
TEST_F(FilmView, TheCommandStageKeepsALongInstructionInsideItsVoiceBar)
{
    look::Theme::setFrozen(true);
    // A combination key with a long label, the reply example's 31-character instruction and the
    // 360 px width together give the widest voice-bar content.
    Prefs::setHotkeys(
        {HotkeyDef{QStringLiteral("combo"), 49, 0x40000 | 0x80000 | 0x20000, QStringLiteral("⌃⌥⇧ Espace")}});
    const CommandExample &reply = CommandExample::byId(QStringLiteral("reply"));
    QQuickItem *stage
        = renderer.load("import QtQuick\nimport Parlio.Onboarding\n"
                        "CommandStage { width: 360; example: SceneFilms.commandExample(\"reply\") }\n");
    ASSERT_TRUE(stage) << renderer.errorString().toStdString();
    QQuickItem *bar = named(stage, QStringLiteral("voiceBar"));
    ASSERT_TRUE(bar);
    QQuickItem *words = named(bar, QStringLiteral("words"));
    ASSERT_TRUE(words);
    const auto sceneBox = [](const QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    int shown = 0;
    // Frames are set directly on the stage every 0.1 s through the 9.6 s pass, without the loop;
    // frames with the bar invisible are skipped.
    for (double t = 0; t < 9.6; t += 0.1) {
        stage->setProperty("frame", QVariant::fromValue(CommandTimeline::at(t, reply)));
        renderer.settle();
        if (bar->opacity() <= 0)
            continue;
        ++shown;
        const QRectF barBox = sceneBox(bar);
        const QRectF stageBox = sceneBox(stage);
        const QRectF wordsBox = sceneBox(words);
        EXPECT_TRUE(barBox.left() >= stageBox.left() && barBox.right() <= stageBox.right())
            << "t = " << t << ": bar from " << barBox.left() << " to " << barBox.right();
        EXPECT_TRUE(wordsBox.left() >= barBox.left() && wordsBox.right() <= barBox.right())
            << "t = " << t << ": words from " << wordsBox.left() << " to " << wordsBox.right();
    }
    // The bar must have shown in more than ten frames, so the bounds checks cannot pass just
    // because they never ran.
    EXPECT_GT(shown, 10);
}

TEST_F(FilmView, AGuideWithNoActiveStepLightsEveryRowWithoutAnAccentBar)
{
    // With active 0 no step is current, so every row is lit and no accent bar shows; active counts
    // from 1, so setting 2 lights only the second row.
    const QByteArray qml = "import QtQuick\nimport Parlio.Onboarding\n"
                           "SceneSteps { active: 0; steps: SceneFilms.commandSteps(\"fn\") }\n";
    QQuickItem *guide = renderer.load(qml);
    ASSERT_TRUE(guide) << renderer.errorString().toStdString();
    const QList<QQuickItem *> rows = allNamed(guide, QStringLiteral("step"));
    ASSERT_EQ(rows.size(), 3);
    for (QQuickItem *row : rows)
        EXPECT_TRUE(row->property("lit").toBool());
    for (QQuickItem *bar : allNamed(guide, QStringLiteral("accentBar")))
        EXPECT_FALSE(bar->isVisible());
    guide->setProperty("active", 2);
    EXPECT_FALSE(rows[0]->property("lit").toBool());
    EXPECT_TRUE(rows[1]->property("lit").toBool());
    EXPECT_TRUE(allNamed(guide, QStringLiteral("accentBar"))[1]->isVisible());
}

TEST_F(FilmView, TheGuidesTitlesLineUpWhateverTheStepNumbersWidth)
{
    const QByteArray qml = "import QtQuick\nimport Parlio.Onboarding\n"
                           "SceneSteps { active: 0; steps: SceneFilms.commandSteps(\"fn\") }\n";
    QQuickItem *guide = renderer.load(qml);
    ASSERT_TRUE(guide) << renderer.errorString().toStdString();
    renderer.settle();
    const QList<QQuickItem *> titles = allNamed(guide, QStringLiteral("stepTitle"));
    ASSERT_EQ(titles.size(), 3);
    // "1" is narrower than "2" and "3" in proportional digits: the titles must not follow.
    const double left = titles[0]->mapToScene(QPointF(0, 0)).x();
    for (QQuickItem *title : titles)
        EXPECT_DOUBLE_EQ(title->mapToScene(QPointF(0, 0)).x(), left);
    for (QQuickItem *number : allNamed(guide, QStringLiteral("stepNumber")))
        EXPECT_LE(number->mapToScene(QPointF(number->width(), 0)).x(), left - 12 + 0.01);
}

TEST_F(FilmView, TheFilmsFollowAChangeOfTheDictationKeyWhileShown)
{
    look::Theme::setFrozen(true);
    struct Film {
        const char *type;
        const char *item;
        int row;
        HotkeyDef key;
        QString before;
        QString after;
    };
    // Each film starts on the key the one before it left; the first on a stored fn, which
    // never fires and so is never the key taught while another one works.
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 63, 0x800000, QStringLiteral("fn")},
        HotkeyDef{QStringLiteral("mod"), 58, 0x20, QStringLiteral("⌥ gauche")}});
    // The snippet film starts on Alt gauche, the second stored key, since the stored fn is passed
    // over; the command page then starts on Ctrl droite, the key the snippet entry left in Prefs.
    const Film films[] = {
        {"SnippetScene", "stepTitle", 0,
            HotkeyDef{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")},
            QStringLiteral("Tu maintiens Alt gauche"), QStringLiteral("Tu maintiens Ctrl droite")},
        {"CommandSoonPage", "stepDetail", 1,
            HotkeyDef{QStringLiteral("mod"), 61, 0x40, QStringLiteral("⌥ droite")},
            QStringLiteral("Maintiens Ctrl droite et parle."),
            QStringLiteral("Maintiens Alt droite et parle.")},
    };
    for (const Film &film : films) {
        QQuickItem *view = load(film.type);
        ASSERT_TRUE(view);
        const auto shown = [&] {
            return allNamed(view, QString::fromLatin1(film.item))
                .value(film.row)
                ->property("text")
                .toString();
        };
        EXPECT_EQ(shown(), film.before) << film.type;
        // The view is not reloaded, so the text must follow the Prefs change while it is shown;
        // the next film's before value depends on this key staying stored.
        Prefs::setHotkeys({film.key});
        EXPECT_EQ(shown(), film.after) << film.type;
    }
}

} // namespace
