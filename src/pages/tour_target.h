#pragma once

#include "hub/types/hub_tab.h"

#include <QList>
#include <QString>

#include <optional>

namespace tour {

// What one step of the sidebar tour points at: the sidebar row of a hub tab, or the account
// row at the foot of the sidebar (through which the settings window opens).
struct TourTarget {
    enum class Kind { Tab, Settings };

    Kind kind = Kind::Settings;
    hub::HubTab tab = hub::HubTab::Home; // meaningful for Kind::Tab only

    static TourTarget ofTab(hub::HubTab tab) { return {Kind::Tab, tab}; }
    static TourTarget settings() { return {Kind::Settings, hub::HubTab::Home}; }

    friend bool operator==(const TourTarget &a, const TourTarget &b)
    {
        return a.kind == b.kind && (a.kind == Kind::Settings || a.tab == b.tab);
    }

    // The text a view marks itself with: the tab's raw value ("home", "history", …) or
    // "settings". Reading also takes "tab:" followed by a tab's raw value.
    QString key() const;
    static std::optional<TourTarget> fromKey(const QString &key);

    // The tab the hub shows while this step is on screen (home for the account row).
    hub::HubTab tabShown() const { return kind == Kind::Tab ? tab : hub::HubTab::Home; }

    // The bubble's texts, fixed per target.
    QString title() const;
    QString text() const;

    // The steps, in order: every hub tab in sidebar order, then the account row.
    static const QList<TourTarget> &all();
};

} // namespace tour
