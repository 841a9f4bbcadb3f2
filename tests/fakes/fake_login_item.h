#pragma once

#include "platform/login_item.h"

namespace fakes {

// A login item that holds its status in memory, can be told to refuse changes, and
// counts the changes it was asked for.
class FakeLoginItem final : public platform::LoginItem {
public:
    Status current = Status::notRegistered;
    bool refuse = false;
    int registrations = 0;
    int unregistrations = 0;
    Status status() const override { return current; }

    bool registerItem() override
    {
        ++registrations;
        if (!refuse)
            current = Status::enabled;
        return !refuse;
    }

    bool unregisterItem() override
    {
        ++unregistrations;
        if (!refuse)
            current = Status::notRegistered;
        return !refuse;
    }
};

} // namespace fakes
