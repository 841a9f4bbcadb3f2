import QtQuick
import Parlio.Hub

// Not built yet: the section's place in the settings page, given the page's state. Its
// rows go one under the other with no spacing; the page holds them in a card.
Item {
    required property SettingsPageState page
}
