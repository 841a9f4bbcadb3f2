// The shared player of kept recordings, against a recording player that plays nothing.
#include "history_test_support.h"

#include "pages/player.h"
#include "store/snippet.h"
#include "store/store.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using historyTest::recordings;

// Builds an ordinary dictation whose audio is only a bare name; the expectations below show the
// player resolves it against the store's audio folder.
Dictation withAudio(const QString &audio)
{
    Dictation d = historyTest::record(QStringLiteral("texte"), QDateTime::currentDateTimeUtc());
    d.audio = audio;
    return d;
}

// The full path the player is expected to hand to the recording player: the name joined onto
// Store::audioDir.
QString kept(const QString &name)
{
    return QDir(Store::audioDir()).filePath(name);
}

TEST(Player, SecondClickStopsTheRecording)
{
    Player &player = Player::shared();
    const Dictation d = withAudio(QStringLiteral("A.m4a"));

    // The first toggle opens A from the audio folder and holds exactly one open playback.
    player.toggle(d);
    EXPECT_EQ(player.playing(), d.id);
    EXPECT_EQ(recordings().opened, QStringList{kept(QStringLiteral("A.m4a"))});
    EXPECT_EQ(recordings().open, 1);

    // Toggling the row that is already playing stops it and releases its playback, so the open
    // count drops back to 0.
    player.toggle(d);
    EXPECT_EQ(player.playing(), std::nullopt);
    EXPECT_EQ(recordings().open, 0);
}

TEST(Player, AnotherRowStopsTheFirstAndPlaysItsOwn)
{
    Player &player = Player::shared();
    const Dictation a = withAudio(QStringLiteral("A.m4a"));
    const Dictation b = withAudio(QStringLiteral("B.m4a"));
    // Counts every playingChanged emission from here on, so the count below covers only a's start,
    // the switch through idle, and b's start.
    QSignalSpy changes(&player, &Player::playingChanged);

    player.toggle(a);
    // While a plays, toggling b closes a before opening b, which is why only one playback is open
    // at the end.
    player.toggle(b);

    EXPECT_EQ(player.playing(), b.id);
    EXPECT_EQ(player.playingText(), uuidText(b.id));
    EXPECT_EQ(recordings().open, 1);
    EXPECT_EQ(
        recordings().opened, (QStringList{kept(QStringLiteral("A.m4a")), kept(QStringLiteral("B.m4a"))}));
    // a, then none (through idle), then b.
    EXPECT_EQ(changes.count(), 3);
}

TEST(Player, RecordingThatEndsGoesBackToIdle)
{
    Player &player = Player::shared();
    player.toggle(withAudio(QStringLiteral("A.m4a")));

    // The fake ends the current playback as if the recording had been heard to its end.
    fakes::FakeRecordingPlayer::finishCurrent(recordings());

    EXPECT_EQ(player.playing(), std::nullopt);
    // The ended playback is held until the next toggle or stop.
    EXPECT_EQ(recordings().open, 1);
    // Only stop (or the next toggle) releases the ended playback.
    player.stop();
    EXPECT_EQ(recordings().open, 0);
}

TEST(Player, AfterTheEndTheSameRowPlaysAgain)
{
    Player &player = Player::shared();
    const Dictation d = withAudio(QStringLiteral("A.m4a"));
    player.toggle(d);
    fakes::FakeRecordingPlayer::finishCurrent(recordings());

    // Playing went back to none at the end, so this toggle starts the row again instead of
    // stopping it, and the file is opened a second time.
    player.toggle(d);

    EXPECT_EQ(player.playing(), d.id);
    EXPECT_EQ(recordings().opened.size(), 2);
}

TEST(Player, RecordingThatDoesNotOpenPlaysNothing)
{
    Player &player = Player::shared();
    const Dictation playingOne = withAudio(QStringLiteral("A.m4a"));
    player.toggle(playingOne);
    // Marking this path unreadable makes the fake refuse to open it and record the refusal.
    recordings().unreadable.insert(kept(QStringLiteral("broken.m4a")));

    // A different row is toggled, so A is stopped before the broken file is tried; the failed open
    // then leaves nothing playing.
    player.toggle(withAudio(QStringLiteral("broken.m4a")));

    EXPECT_EQ(player.playing(), std::nullopt);
    EXPECT_EQ(recordings().open, 0); // the first one stopped all the same
    EXPECT_EQ(recordings().refused, QStringList{kept(QStringLiteral("broken.m4a"))});
}

TEST(Player, WithoutRecordingOnlyStops)
{
    Player &player = Player::shared();
    player.toggle(withAudio(QStringLiteral("A.m4a")));

    // This dictation never gets an audio name, so the toggle stops A and opens nothing: opened
    // still holds only A's entry.
    player.toggle(historyTest::record(QStringLiteral("sans audio"), QDateTime::currentDateTimeUtc()));

    EXPECT_EQ(player.playing(), std::nullopt);
    EXPECT_EQ(recordings().opened.size(), 1);
}

TEST(Player, NamesLeadingOutOfTheAudioFolderAreNotOpened)
{
    Player &player = Player::shared();
    // A parent reference, an absolute path, a bare ".." and an empty name: none may reach the
    // recording player, and each leaves nothing playing.
    for (const QString &name :
        {QStringLiteral("../history.json"), QStringLiteral("/etc/passwd"), QStringLiteral(".."), QString()}) {
        player.toggle(withAudio(name));
        EXPECT_EQ(player.playing(), std::nullopt) << name.toStdString();
    }
    EXPECT_TRUE(recordings().opened.isEmpty());
}

} // namespace
