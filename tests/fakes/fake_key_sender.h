#pragma once

#include "platform/key_sender.h"

#include <functional>
#include <vector>

namespace fakes {

// Records the chords it is asked to press; `onSend` plays the target's reaction.
class FakeKeySender final : public platform::KeySender {
public:
    bool send(platform::KeyChord chord) override
    {
        sent.push_back(chord);
        if (onSend)
            onSend(chord);
        return true;
    }

    std::vector<platform::KeyChord> sent;
    std::function<void(platform::KeyChord)> onSend;
};

} // namespace fakes
