import QtQuick
import Parlio.Hub

// The shortcuts section: the shortcuts pane, which keeps its own state.
ShortcutsPaneView {
    required property SettingsPageState page
}
