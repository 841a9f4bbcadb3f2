import QtQuick
import Parlio.Hub

// Not built yet: the section's place in the settings page, given the page's state.
Item {
    required property SettingsPageState page
}
