#include "update/updater.h"

#include "update/feed_update_controller.h"

#include "platform/install_location.h"
#include "platform/shared_slot.h"
#include "store/app_info.h"

namespace {

platform::SharedSlot<Updater> &slot()
{
    static platform::SharedSlot<Updater> instance;
    return instance;
}

// Only an installed program with a configured feed looks for updates: a copy run from a
// build tree would announce the releases it is already ahead of.
std::unique_ptr<UpdateController> makeController()
{
    const std::optional<QUrl> feed = FeedUpdateController::configuredFeed();
    if (!feed || !platform::InstallLocation::shared().installed())
        return nullptr;
    return std::make_unique<FeedUpdateController>(*feed, AppInfo::version());
}

} // namespace

Updater &Updater::shared()
{
    return slot().get([] { return std::make_unique<Updater>(makeController()); });
}

void Updater::install(std::unique_ptr<Updater> updater)
{
    slot().install(std::move(updater));
}

void Updater::resetForTesting()
{
    slot().install(nullptr);
}
