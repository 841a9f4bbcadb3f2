#pragma once

#include <memory>

namespace platform {

// The desktop's record that starts Parlio when the user logs in.
class LoginItem {
public:
    enum class Status {
        notRegistered, // no entry of ours
        enabled, // our entry, started at login
        requiresApproval, // our entry, but switched off in the desktop's startup settings
        notFound, // an entry that is not ours sits where ours would go
    };

    virtual ~LoginItem() = default;

    virtual Status status() const = 0;
    // Each returns false when the desktop's record could not be changed.
    virtual bool registerItem() = 0;
    virtual bool unregisterItem() = 0;

    static LoginItem &shared();
    static void install(std::unique_ptr<LoginItem> item);
};

} // namespace platform
