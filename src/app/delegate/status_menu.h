#pragma once

#include "app/delegate/status_menu_state.h"

#include <QString>

#include <functional>

class QMenu;

// What an item of the status menu does; the delegate carries each one out.
enum class MenuAction {
    openHub,
    openSettings,
    installUpdate,
    toggleMeeting,
    openAccessibility,
    setLanguage, // the item's code as argument
    setTranslation, // the item's code as argument
    toggleWhisper,
    toggleCleanup,
    editVocabulary,
    togglePill,
    quit,
};

// Empties `menu` and fills it again from `state`: the signed-out menu of four entries, or
// the full menu with its hints, windows, submenus and check marks. Choosing an item calls
// `act` with its action and, for the language and translation entries, the entry's code.
// The same builder fills the tray's menu and the pill's context menu.
void buildStatusMenu(
    QMenu &menu, const StatusMenuState &state, const std::function<void(MenuAction, const QString &)> &act);
