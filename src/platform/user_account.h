#pragma once

#include <QString>

#include <memory>

namespace platform {

// The person logged in to this desktop session.
class UserAccount {
public:
    virtual ~UserAccount() = default;

    // The account's full name as the system knows it; empty when it has none.
    virtual QString fullName() const = 0;

    static UserAccount &shared();
    static void install(std::unique_ptr<UserAccount> account);
};

// Reads the passwd entry of the current user: the first comma-separated field of GECOS.
class PasswdUserAccount final : public UserAccount {
public:
    QString fullName() const override;
};

} // namespace platform
