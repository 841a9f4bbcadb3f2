import QtQuick
import Parlio.Settings

// The shortcuts section: the shortcuts pane, which keeps its own state.
ShortcutsPaneView {
    required property SettingsPageState page
}
