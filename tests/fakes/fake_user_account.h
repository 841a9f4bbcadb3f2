#pragma once

#include "platform/user_account.h"

namespace fakes {

// A user account whose full name the test chooses.
class FakeUserAccount final : public platform::UserAccount {
public:
    explicit FakeUserAccount(QString name)
        : name_(std::move(name))
    {
    }
    QString fullName() const override { return name_; }

private:
    QString name_;
};

} // namespace fakes
