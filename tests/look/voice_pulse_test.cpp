/*
 * Checks how VoicePulse mirrors an OverlayModel. It copies the level, sets listening only in the
 * listening phase, and on each new done phase bumps a bounce counter and plays the "done" sound.
 * Changes reach the pulse through the event loop, so each test runs deliver() before reading it,
 * and a change queued before the model is destroyed still arrives. The fixture installs a
 * recording sound output to count plays, and the last test binds the shared pulse into QML.
 */
#include "look/voice_pulse.h"

#include "look/sounds.h"
#include "look/theme.h"
#include "look/wav.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "app/model/overlay_model.h"

#include "fakes/fake_sound_output.h"
#include "support/temp_home.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include "look/engine_setup.h"

#include <gtest/gtest.h>

#include <memory>

using look::VoicePulse;
using Phase = OverlayModel::Phase;

namespace {

void deliver()
{
    // Runs the deliveries queued by the followed model; the tests read the pulse only after this,
    // because the model's setters alone leave the pulse unchanged.
    QCoreApplication::processEvents();
}

class VoicePulseFeed : public ::testing::Test {
protected:
    // Members are built before this body runs, so the model and the pulse already exist when the
    // fake output is installed.
    VoicePulseFeed()
    {
        auto output = std::make_unique<fakes::FakeSoundOutput>();
        log = output->log();
        platform::SoundOutput::install(std::move(output));
    }

    // How many times the "done" sound was started.
    int sounds() const { return int(log->calls.count(QStringLiteral("done:play"))); }

    std::shared_ptr<fakes::FakeSoundOutput::Log> log;
    OverlayModel overlay;
    VoicePulse pulse{nullptr};
};

TEST_F(VoicePulseFeed, StartsSilentAndTakesThePillsCurrentValuesOnTheNextTurn)
{
    EXPECT_EQ(pulse.level(), 0);
    EXPECT_FALSE(pulse.listening());
    EXPECT_EQ(pulse.bounce(), 0);
    overlay.setLevel(0.3);
    overlay.setPhase(Phase::listening());
    pulse.follow(overlay);
    EXPECT_EQ(pulse.level(), 0) << "delivered on the event loop, not inside follow()";
    deliver();
    EXPECT_DOUBLE_EQ(pulse.level(), 0.3);
    EXPECT_TRUE(pulse.listening());
    // Following does not bounce, because the phase taken over was listening, not done.
    EXPECT_EQ(pulse.bounce(), 0);
}

TEST_F(VoicePulseFeed, MirrorsEveryLevelInOrder)
{
    pulse.follow(overlay);
    deliver();
    int changes = 0;
    QObject::connect(&pulse, &VoicePulse::levelChanged, [&] { ++changes; });
    overlay.setLevel(0.2);
    overlay.setLevel(0.9);
    EXPECT_EQ(pulse.level(), 0);
    deliver();
    EXPECT_DOUBLE_EQ(pulse.level(), 0.9);
    // Both levels arrive in order with one signal each, instead of only the last value.
    EXPECT_EQ(changes, 2);
}

TEST_F(VoicePulseFeed, ListensOnlyInTheListeningPhase)
{
    pulse.follow(overlay);
    for (const Phase &phase :
        {Phase::info(QStringLiteral("Copié")), Phase::error(QStringLiteral("Micro absent")), Phase::hidden(),
            Phase::idle(), Phase::thinking(), Phase::done()}) {
        overlay.setPhase(Phase::listening());
        deliver();
        EXPECT_TRUE(pulse.listening());
        overlay.setPhase(phase);
        deliver();
        // Done is in the list too, so even the phase that bounces clears listening.
        EXPECT_FALSE(pulse.listening()) << int(phase.kind());
    }
}

TEST_F(VoicePulseFeed, EachFinishedDictationBouncesAndSoundsOnce)
{
    pulse.follow(overlay);
    int bounceSignals = 0;
    QObject::connect(&pulse, &VoicePulse::bounceChanged, [&] { ++bounceSignals; });
    for (int take = 0; take < 2; ++take) {
        overlay.setPhase(Phase::listening());
        overlay.setPhase(Phase::thinking());
        overlay.setPhase(Phase::done());
        overlay.setPhase(Phase::idle());
    }
    // Every phase change is queued before this single delivery, yet both done phases are counted,
    // with one bounce signal and one sound each.
    deliver();
    EXPECT_EQ(pulse.bounce(), 2);
    EXPECT_EQ(bounceSignals, 2);
    EXPECT_EQ(sounds(), 2);
}

TEST_F(VoicePulseFeed, ARepeatedDonePhaseCountsOnce)
{
    pulse.follow(overlay);
    // The pill model announces changes only, but a repeated announcement must not count twice.
    Q_EMIT overlay.phaseChanged(Phase::done());
    Q_EMIT overlay.phaseChanged(Phase::done());
    deliver();
    EXPECT_EQ(pulse.bounce(), 1);
    EXPECT_EQ(sounds(), 1);
    Q_EMIT overlay.phaseChanged(Phase::info(QStringLiteral("a")));
    Q_EMIT overlay.phaseChanged(Phase::done());
    deliver();
    EXPECT_EQ(pulse.bounce(), 2) << "another phase in between: a new done";
    EXPECT_EQ(sounds(), 2);
}

TEST_F(VoicePulseFeed, TheDoneSoundIsTheTwoNoteChime)
{
    pulse.follow(overlay);
    overlay.setPhase(Phase::done());
    deliver();
    ASSERT_EQ(log->made.size(), 1);
    EXPECT_EQ(log->made[0].name, QStringLiteral("done"));
    // These two notes spell out the chime, so any change to Sounds::done() shows up as a mismatch
    // in the file bytes.
    const QList<look::Note> chime{{1568, 0, 0.16, 0.08}, {2093, 0.07, 0.3, 0.06}};
    EXPECT_EQ(log->made[0].wav, look::wav(chime));
}

TEST_F(VoicePulseFeed, StillFramesAndSoundsOffKeepItSilentButStillCounted)
{
    pulse.follow(overlay);
    look::Theme::setFrozen(true);
    overlay.setPhase(Phase::done());
    deliver();
    // The bounce is counted while frozen, though no player is made.
    EXPECT_EQ(pulse.bounce(), 1);
    EXPECT_TRUE(log->made.isEmpty());
    EXPECT_EQ(sounds(), 0);

    // The theme is unfrozen so that only the preference keeps the next done silent; the idle in
    // between makes that done a new one.
    look::Theme::resetForTesting();
    Prefs::d().setValue(QStringLiteral("interfaceSounds"), false);
    overlay.setPhase(Phase::idle());
    overlay.setPhase(Phase::done());
    deliver();
    EXPECT_EQ(pulse.bounce(), 2);
    EXPECT_EQ(sounds(), 0);
}

TEST_F(VoicePulseFeed, APillAlreadyDoneWhenFollowedCountsOnce)
{
    overlay.setPhase(Phase::done());
    pulse.follow(overlay);
    Q_EMIT overlay.phaseChanged(Phase::done());
    deliver();
    // The done already present when following is counted, and the repeat emitted after it is
    // dropped, which gives one bounce.
    EXPECT_EQ(pulse.bounce(), 1);
}

TEST(VoicePulseLifetime, EitherSideMayGoFirst)
{
    auto overlay = std::make_unique<OverlayModel>();
    auto pulse = std::make_unique<VoicePulse>(nullptr);
    pulse->follow(*overlay);
    overlay->setPhase(Phase::done());
    overlay.reset();
    // The model is destroyed while its done is still queued.
    deliver();
    EXPECT_EQ(pulse->bounce(), 1) << "what was announced before the pill went away still arrives";

    auto other = std::make_unique<OverlayModel>();
    pulse->follow(*other);
    // The pulse is destroyed before the model's next change, and deliver() must then run without
    // reaching it.
    pulse.reset();
    other->setPhase(Phase::listening());
    deliver(); // nothing left to deliver to, and nothing crashes
    SUCCEED();
}

TEST(OverlayPhase, EqualOnlyForTheSameKindAndText)
{
    EXPECT_EQ(Phase::info(QStringLiteral("x")), Phase::info(QStringLiteral("x")));
    EXPECT_NE(Phase::info(QStringLiteral("x")), Phase::info(QStringLiteral("y")));
    EXPECT_NE(Phase::info(QStringLiteral("x")), Phase::error(QStringLiteral("x")));
    // A default Phase equals hidden, which is also the phase of a new model.
    EXPECT_EQ(Phase(), Phase::hidden());
    EXPECT_EQ(OverlayModel().phase(), Phase::hidden());
    EXPECT_EQ(OverlayModel().level(), 0);
}

TEST(VoicePulseShared, QmlSeesTheSharedFeed)
{
    auto installed = std::make_unique<VoicePulse>(nullptr);
    VoicePulse *pulse = installed.get();
    // install takes ownership, so the raw pointer is kept to drive the installed pulse.
    VoicePulse::install(std::move(installed));
    ASSERT_EQ(&VoicePulse::shared(), pulse);

    OverlayModel overlay;
    pulse->follow(overlay);
    overlay.setPhase(Phase::listening());
    overlay.setLevel(0.5);
    deliver();
    ASSERT_DOUBLE_EQ(pulse->level(), 0.5);

    QQmlEngine engine;
    look::prepareEngine(engine);
    QQmlComponent component(&engine);
    // The Parlio.Look module set up by prepareEngine exposes the shared pulse as VoicePulse, and
    // these bindings read its three properties.
    component.setData("import QtQuick\nimport Parlio.Look\nItem {\n"
                      "  property real level: VoicePulse.level\n"
                      "  property bool listening: VoicePulse.listening\n"
                      "  property int bounce: VoicePulse.bounce\n}",
        QUrl(QStringLiteral("file:///pulse.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_DOUBLE_EQ(object->property("level").toDouble(), 0.5);
    EXPECT_TRUE(object->property("listening").toBool());
    overlay.setPhase(Phase::done());
    deliver();
    // The bindings follow the pulse's signals: after the done is delivered, the object sees bounce
    // 1 and listening false.
    EXPECT_EQ(object->property("bounce").toInt(), 1);
    EXPECT_FALSE(object->property("listening").toBool());
}

} // namespace
