/*
 * Checks how interface sounds get their players from a recording fake output. The first play of a
 * name makes and prepares one player from that call's notes, and each later play of the name
 * rewinds and plays it. Nothing is made or played while the interfaceSounds preference is off or
 * the theme is frozen. Each test installs a fresh fake in SetUp and keeps the log that fake
 * shares, so the players made and the ordered "name:step" calls can be read after the output
 * itself has been handed over.
 */
#include "look/engine_setup.h"
#include "look/sounds.h"
#include "look/theme.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "fakes/fake_sound_output.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

using look::Sounds;

namespace {

class SoundsPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto output = std::make_unique<fakes::FakeSoundOutput>();
        // The log pointer is taken before the move below, because once installed the fixture holds
        // only this shared log and no longer the output.
        log = output->log();
        platform::SoundOutput::install(std::move(output));
    }

    std::shared_ptr<fakes::FakeSoundOutput::Log> log;
};

// Builds the expected call log one entry per step, e.g. calls("tick", {"prepare", "play"}) gives
// "tick:prepare" then "tick:play".
QStringList calls(const char *name, std::initializer_list<const char *> steps)
{
    QStringList out;
    for (const char *step : steps)
        out << QLatin1String(name) + u':' + QLatin1String(step);
    return out;
}

} // namespace

TEST_F(SoundsPlay, TheFirstPlayMakesAndPreparesOnePlayerThenEveryPlayRestartsIt)
{
    Sounds::play(QStringLiteral("tick"), Sounds::tick());
    Sounds::play(QStringLiteral("tick"), Sounds::tick());
    ASSERT_EQ(log->made.size(), 1);
    EXPECT_EQ(log->made[0].name, QStringLiteral("tick"));
    EXPECT_EQ(log->made[0].wav, look::wav(Sounds::tick()));
    EXPECT_EQ(log->calls, calls("tick", {"prepare", "rewind", "play", "rewind", "play"}));
}

TEST_F(SoundsPlay, TheFirstNotesGivenForANameStay)
{
    Sounds::play(QStringLiteral("tick"), Sounds::tick());
    Sounds::play(QStringLiteral("tick"), Sounds::done());
    ASSERT_EQ(log->made.size(), 1);
    // 10628 is tick's file size, not done's 34442, so the notes passed on the second call were
    // ignored.
    EXPECT_EQ(log->made[0].wav.size(), 10628);
    EXPECT_EQ(log->calls.count(QStringLiteral("tick:play")), 2);
}

TEST_F(SoundsPlay, DifferentNamesHaveTheirOwnPlayers)
{
    Sounds::play(QStringLiteral("tick"), Sounds::tick());
    Sounds::play(QStringLiteral("done"), Sounds::done());
    ASSERT_EQ(log->made.size(), 2);
    EXPECT_EQ(log->made[1].wav.size(), 34442);
    EXPECT_TRUE(Sounds::hasPlayer(QStringLiteral("done")));
}

TEST_F(SoundsPlay, NothingIsMadeOrPlayedWhileSoundsAreOffOrFrozen)
{
    Prefs::d().setValue(QStringLiteral("interfaceSounds"), false);
    Sounds::play(QStringLiteral("tick"), Sounds::tick());
    EXPECT_TRUE(log->made.isEmpty());

    Prefs::d().setValue(QStringLiteral("interfaceSounds"), true);
    // Sounds are back on here, so only the frozen theme can keep the done player from being made.
    look::Theme::setFrozen(true);
    Sounds::play(QStringLiteral("done"), Sounds::done());
    EXPECT_TRUE(log->made.isEmpty());
    EXPECT_TRUE(log->calls.isEmpty());
    EXPECT_FALSE(Sounds::hasPlayer(QStringLiteral("done")));
}

TEST_F(SoundsPlay, AKeptPlayerStaysSilentWhileSoundsAreOff)
{
    Sounds::play(QStringLiteral("tick"), Sounds::tick());
    Prefs::d().setValue(QStringLiteral("interfaceSounds"), false);
    Sounds::play(QStringLiteral("tick"), Sounds::tick());
    EXPECT_TRUE(Sounds::hasPlayer(QStringLiteral("tick")));
    EXPECT_EQ(log->calls.count(QStringLiteral("tick:play")), 1);
}

TEST_F(SoundsPlay, APlayerThatCannotBeMadeIsNotKeptAndIsTriedAgain)
{
    log->refuse = true;
    Sounds::play(QStringLiteral("tick"), Sounds::tick());
    EXPECT_FALSE(Sounds::hasPlayer(QStringLiteral("tick")));
    log->refuse = false;
    Sounds::play(QStringLiteral("tick"), Sounds::tick());
    EXPECT_TRUE(Sounds::hasPlayer(QStringLiteral("tick")));
    // The refused attempt left nothing in the log, so the list holds only the second attempt's
    // prepare, rewind and play.
    EXPECT_EQ(log->calls, calls("tick", {"prepare", "rewind", "play"}));
}

TEST_F(SoundsPlay, QmlPlaysTheNamedSoundsWithTheirOwnNotes)
{
    QQmlEngine engine;
    look::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Parlio.Look\nQtObject { Component.onCompleted: { Sounds.play(\"done\"); "
        "Sounds.play(\"unknown\") } }",
        QUrl(QStringLiteral("file:///sounds.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    // Only one player is made: "unknown" names no sound, so playing it from QML makes nothing.
    ASSERT_EQ(log->made.size(), 1);
    EXPECT_EQ(log->made[0].name, QStringLiteral("done"));
    EXPECT_EQ(log->made[0].wav, look::wav(Sounds::done()));
}
