/*
 * Gathers the status menu's state from the account, update manager, store, accessibility bus,
 * meeting notes and stored settings of this run. The whole value is compared with the one a menu
 * already shows, so every field read here can decide whether that menu is rebuilt.
 */
#include "app/delegate/status_menu_state.h"

#include "account/account.h"
#include "meeting/meeting_controller.h"
#include "platform/accessibility_bus.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "store/store.h"
#include "update/updater.h"

StatusMenuState StatusMenuState::current()
{
    StatusMenuState state;
    state.signedIn = Account::shared().state().kind == AccountState::Kind::connected;
    state.pendingVersion = Updater::shared().pendingVersion();
    state.hotkeyHint = Prefs::hotkeyHint();
    // Without a stored translate key, the label stays empty and the target name stays blank.
    if (const auto key = Prefs::translateHotkey()) {
        state.translateHotkeyLabel = key->label;
        state.translateTargetName = Prefs::languageName(Prefs::translateKeyTarget());
    }
    state.wordsDictated = Store::shared().shown().all.words;
    state.minutesSaved = Store::shared().minutesSaved();
    // shared() is asked only once a controller is installed; without one, the state says no notes
    // are being taken.
    state.meetingRecording = MeetingController::installed() && MeetingController::shared().recording();
    state.trusted = platform::AccessibilityBus::shared().isEnabled();
    state.language = Prefs::language();
    state.translateTo = Prefs::translateTo();
    state.translateOptions = Prefs::translateOptions();
    // A whisper setting never stored reads as off.
    state.whisperMode = Prefs::d().boolean(QStringLiteral("whisperMode")).value_or(false);
    state.cleanupLevel = Prefs::cleanupLevel();
    state.showPill = Prefs::showPill();
    return state;
}
