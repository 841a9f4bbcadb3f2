#include "hub/types/hub_tab_text.h"

#include "hub/types/hub_tab.h"

#include <optional>

namespace hub {

namespace {

// QML hands enumerators over as integers; anything outside the enumeration names no tab.
std::optional<HubTab> tabOf(int value)
{
    for (HubTab tab : allTabs()) {
        if (static_cast<int>(tab) == value)
            return tab;
    }
    return std::nullopt;
}

} // namespace

QString HubTabText::title(int tab)
{
    const auto known = tabOf(tab);
    return known ? hub::title(*known) : QString();
}

QString HubTabText::subtitle(int tab)
{
    const auto known = tabOf(tab);
    return known ? hub::subtitle(*known) : QString();
}

QString HubTabText::rawValue(int tab)
{
    const auto known = tabOf(tab);
    return known ? hub::rawValue(*known) : QString();
}

} // namespace hub
