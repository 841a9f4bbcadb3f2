// The version the update screens offer is newer than the one installed, and a major one, so
// that the card, the pop-up and the settings' "installed" line agree.
#include "checks/screens_update.h"

#include "account/account.h"
#include "store/app_info.h"
#include "update/updater.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateScreens, TheOfferedVersionFollowsTheInstalledOne)
{
    const std::pair<const char *, const char *> cases[]
        = {{"1.0.0", "1.1.0"}, {"0.9.3", "0.10.0"}, {"2.14", "2.15.0"}, {"7", "7.1.0"}, {"", "0.1.0"}};
    for (const auto &[installed, offered] : cases)
        EXPECT_EQ(checks::offeredVersion(QString::fromLatin1(installed)), QString::fromLatin1(offered))
            << installed;

    const QString installed = AppInfo::version();
    const QString offered = checks::offeredVersion(installed);
    EXPECT_TRUE(Account::isOlder(installed, offered))
        << installed.toStdString() << " " << offered.toStdString();
    EXPECT_TRUE(Updater::isMajor(offered, installed));
}

} // namespace
