// The demonstration films that --commandfilm draws, read frame by frame, and the tutorial's
// texts: what teaches the dictation key names one that fires on Linux, never fn.
#include "checks/film_checks.h"
#include "checks/qml_modules.h"

#include "look/theme.h"
#include "onboarding/tutorial_texts.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "support/views/item_search.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QRegularExpression fnWord(QStringLiteral("\\bfn\\b"));

// fn stored first: it never reaches the desktop, so the key taught is the one after it.
void storeFnThenRightCtrl()
{
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 63, 0x800000, QStringLiteral("fn")},
        HotkeyDef{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")}});
}

TEST(FilmFrames, NoFrameOfAnyFilmTeachesFn)
{
    checks::useQmlModules();
    look::Theme::setFrozen(true);
    storeFnThenRightCtrl();
    const struct {
        checks::Film film;
        const char *name;
        QStringList taught; // texts that must show in some frame
    } films[] = {
        {checks::Film::commands, "commands",
            {QStringLiteral("Maintiens Ctrl droite et parle."), QStringLiteral("Ctrl droite")}},
        {checks::Film::snippets, "snippets", {QStringLiteral("Tu maintiens Ctrl droite")}},
        {checks::Film::dictionary, "dictionary", {}},
    };
    for (const auto &f : films) {
        SCOPED_TRACE(f.name);
        QSet<QString> seen;
        int watched = 0;
        const int frames = checks::renderFilm(f.film, QString(), [&](QQuickItem &scene, int) {
            ++watched;
            for (const QString &text : test_support::shownTexts(&scene))
                seen.insert(text);
        });
        ASSERT_GT(frames, 0);
        EXPECT_EQ(watched, frames) << "every frame drawn";
        for (const QString &text : std::as_const(seen))
            EXPECT_FALSE(fnWord.match(text).hasMatch()) << text.toStdString();
        for (const QString &text : f.taught)
            EXPECT_TRUE(seen.contains(text)) << text.toStdString();
    }
    look::Theme::setFrozen(false);
}

TEST(FilmFrames, TheTutorialTeachesTheKeyThatFires)
{
    storeFnThenRightCtrl();
    const QString key = tutorial::keyLabel();
    EXPECT_EQ(key, QStringLiteral("Ctrl droite"));
    QStringList texts{tutorial::placeholder(key), tutorial::fieldLabel(key),
        tutorial::practiceStatus(Onboarding::Practice::Listening, {}, key).text};
    for (int step = 0; step <= Onboarding::lastStep; ++step)
        texts << tutorial::help(step, key) << tutorial::announcement(step, std::nullopt, key);
    for (const QString &text : texts)
        EXPECT_FALSE(fnWord.match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(texts.first().contains(key));
}

} // namespace
