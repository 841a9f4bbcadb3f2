#include "hub/sidebar_tabs.h"

#include <optional>

namespace hub {

namespace {

std::optional<HubTab> tabOf(int value)
{
    if (value < int(HubTab::Home) || value > int(HubTab::Dictionary))
        return std::nullopt;
    return HubTab(value);
}

QList<int> valuesOf(const QList<HubTab> &tabs)
{
    QList<int> values;
    for (HubTab tab : tabs)
        values.append(int(tab));
    return values;
}

} // namespace

QList<HubTab> SidebarTabs::mainTabs()
{
    return {HubTab::Home, HubTab::History, HubTab::Notebook, HubTab::Meetings};
}

QList<HubTab> SidebarTabs::toolTabs()
{
    return {HubTab::Command, HubTab::Snippets, HubTab::Style, HubTab::Dictionary};
}

QString SidebarTabs::symbol(HubTab tab)
{
    switch (tab) {
    case HubTab::Home:
        return QStringLiteral("house");
    case HubTab::History:
        return QStringLiteral("clock.arrow.circlepath");
    case HubTab::Notebook:
        return QStringLiteral("book.closed");
    case HubTab::Meetings:
        return QStringLiteral("person.2");
    case HubTab::Command:
        return QStringLiteral("sparkles"); // three four-pointed stars
    case HubTab::Snippets:
        return QStringLiteral("text.bubble");
    case HubTab::Style:
        return QStringLiteral("pencil.line");
    case HubTab::Dictionary:
        return QStringLiteral("book");
    }
    return {};
}

// The row's title is the tab's page title, its tooltip the line under that title.
QString SidebarTabs::title(HubTab tab)
{
    return hub::title(tab);
}
QString SidebarTabs::tooltip(HubTab tab)
{
    return hub::subtitle(tab);
}

QString SidebarTabs::symbol(int tab)
{
    const std::optional<HubTab> t = tabOf(tab);
    return t ? symbol(*t) : QString();
}

QString SidebarTabs::title(int tab)
{
    const std::optional<HubTab> t = tabOf(tab);
    return t ? title(*t) : QString();
}

QString SidebarTabs::tooltip(int tab)
{
    const std::optional<HubTab> t = tabOf(tab);
    return t ? tooltip(*t) : QString();
}

QList<int> SidebarTabs::mainValues()
{
    return valuesOf(mainTabs());
}
QList<int> SidebarTabs::toolValues()
{
    return valuesOf(toolTabs());
}

} // namespace hub
