#include "checks/hub_scene.h"

#include "account/account.h"
#include "meeting/meeting_store.h"
#include "store/store.h"
#include "update/updater.h"

namespace checks {

HubScene::HubScene(hub::HubTab tab, std::unique_ptr<tour::SidebarTour> tour)
    : nav_(tab)
    , tour_(std::move(tour))
{
}

ViewRecipe HubScene::view(Store &store, MeetingStore *meetings)
{
    // No trust poll: the hub keeps the Accessibility state it read
    // when it was made, and the generator's preview switch decides the trust page.
    return {QStringLiteral("Parlio.Hub"), QStringLiteral("HubView"),
        {{QStringLiteral("store"), QVariant::fromValue<QObject *>(&store)},
            {QStringLiteral("meetings"), QVariant::fromValue<QObject *>(meetings)},
            {QStringLiteral("nav"), QVariant::fromValue<QObject *>(&nav_)},
            {QStringLiteral("tour"), QVariant::fromValue<QObject *>(tour_.get())},
            {QStringLiteral("trustPoll"), QVariant::fromValue<QObject *>(nullptr)},
            {QStringLiteral("account"), QVariant::fromValue<QObject *>(&Account::shared())},
            {QStringLiteral("updater"), QVariant::fromValue<QObject *>(&Updater::shared())}}};
}

} // namespace checks
