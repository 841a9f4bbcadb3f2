#include "look/sounds.h"

#include "look/theme.h"
#include "platform/reset_registry.h"
#include "platform/sound_output.h"
#include "store/prefs.h"

#include <map>
#include <memory>

namespace look {

namespace {

std::map<QString, std::unique_ptr<platform::SoundPlayer>> &players()
{
    // Kept until the process ends, like the sounds themselves.
    static auto *const cache = new std::map<QString, std::unique_ptr<platform::SoundPlayer>>;
    return *cache;
}

bool held = false;

} // namespace

void Sounds::holdBack(bool hold)
{
    held = hold;
    // Whoever holds them may go before the next test.
    platform::resets::record(&held, [] { held = false; });
}

bool Sounds::heldBack()
{
    return held;
}

const QList<Note> &Sounds::tick()
{
    static const QList<Note> notes{{1046, 0, 0.1, 0.06}};
    return notes;
}

const QList<Note> &Sounds::done()
{
    static const QList<Note> notes{{1568, 0, 0.16, 0.08}, {2093, 0.07, 0.3, 0.06}};
    return notes;
}

void Sounds::play(const QString &name, const QList<Note> &notes)
{
    if (held || Theme::frozen() || !Prefs::interfaceSounds())
        return;
    auto &cache = players();
    auto found = cache.find(name);
    if (found == cache.end()) {
        std::unique_ptr<platform::SoundPlayer> player
            = platform::SoundOutput::shared().makePlayer(name, wav(notes));
        if (!player)
            return; // not kept: the next play of this name tries again
        player->prepare();
        found = cache.emplace(name, std::move(player)).first;
        // The players belong to the output that made them: a test's go before its output.
        platform::resets::record(&cache, [] { players().clear(); });
    }
    found->second->rewind();
    found->second->play();
}

void Sounds::play(const QString &name)
{
    if (name == QLatin1String("tick"))
        play(name, tick());
    else if (name == QLatin1String("done"))
        play(name, done());
}

bool Sounds::hasPlayer(const QString &name)
{
    return players().count(name) > 0;
}

void Sounds::resetForTesting()
{
    platform::resets::forget(&players());
    players().clear();
}

} // namespace look
