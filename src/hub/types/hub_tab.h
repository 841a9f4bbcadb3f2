#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace hub {

// The namespace exists for the meta-object: QML reads the tabs as HubTab.Home, … .
namespace tabs {
Q_NAMESPACE
QML_NAMED_ELEMENT(HubTab)

// The eight pages of the hub, in sidebar order. Each has a text form equal to its name in
// lower case ("home", "history", …), used wherever a tab is stored or named.
enum class HubTab {
    Home,
    History,
    Notebook,
    Meetings,
    Command,
    Snippets,
    Style,
    Dictionary,
};
Q_ENUM_NS(HubTab)
} // namespace tabs

using HubTab = tabs::HubTab;

// Every tab, in sidebar order.
QList<HubTab> allTabs();

// "home", "history", … .
QString rawValue(HubTab tab);
// The tab named by `raw`; none for any other text (case matters).
std::optional<HubTab> tabFromRaw(const QString &raw);

// The page header's big title and the line under it.
QString title(HubTab tab);
QString subtitle(HubTab tab);

} // namespace hub
