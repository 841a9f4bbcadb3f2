/*
 * Keeps the single app-wide Player, which starts recordings through a platform::RecordingPlayer
 * and publishes the id of the one playing. toggle always stops what plays before opening another.
 * The id is cleared both when stop drops the playback and when the playback reports its own end.
 */
#include "pages/player.h"

#include "platform/recording_player.h"
#include "platform/shared_slot.h"
#include "store/snippet.h"
#include "store/store.h"

#include <QQmlEngine>

namespace {

platform::SharedSlot<Player> playerSlot;

} // namespace

Player::Player(platform::RecordingPlayer &output, QObject *parent)
    : QObject(parent)
    , output_(output)
{
}

Player::~Player() = default;

Player &Player::shared()
{
    return playerSlot.get([] { return std::make_unique<Player>(platform::RecordingPlayer::shared()); });
}

void Player::install(std::unique_ptr<Player> player)
{
    playerSlot.install(std::move(player));
}

Player *Player::create(QQmlEngine *, QJSEngine *)
{
    // Hands QML the shared instance with C++ ownership, so no engine deletes it.
    Player *player = &shared();
    QQmlEngine::setObjectOwnership(player, QQmlEngine::CppOwnership);
    return player;
}

QString Player::playingText() const
{
    return playing_ ? uuidText(*playing_) : QString();
}

void Player::toggle(const Dictation &d)
{
    if (playing_ == d.id) {
        stop();
        return;
    }
    stop();
    if (!d.audio)
        return;
    // A file name from the history file never leads out of the audio folder, and a refused
    // folder is not read.
    const QString path = Store::keptAudioPath(*d.audio);
    if (path.isEmpty())
        return;
    playback_ = output_.play(path, [this] { finished(); });
    // A null playback means the file did not open; the id stays cleared by the stop above.
    if (playback_)
        setPlaying(d.id);
}

void Player::stop()
{
    playback_.reset();
    setPlaying(std::nullopt);
}

void Player::finished()
{
    setPlaying(std::nullopt);
}

void Player::setPlaying(std::optional<QUuid> id)
{
    if (playing_ == id)
        return;
    playing_ = id;
    Q_EMIT playingChanged();
}
