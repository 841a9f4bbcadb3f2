#include "platform/user_account.h"

#include "platform/shared_slot.h"

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {
SharedSlot<UserAccount> userAccountSlot;
}

UserAccount &UserAccount::shared()
{
    return userAccountSlot.get([] { return std::make_unique<PasswdUserAccount>(); });
}

void UserAccount::install(std::unique_ptr<UserAccount> account)
{
    userAccountSlot.install(std::move(account));
}

QString PasswdUserAccount::fullName() const
{
    const passwd *entry = ::getpwuid(::getuid());
    if (!entry || !entry->pw_gecos)
        return {};
    const QString gecos = QString::fromLocal8Bit(entry->pw_gecos);
    return gecos.section(u',', 0, 0);
}

} // namespace platform
