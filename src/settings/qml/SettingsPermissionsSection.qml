import QtQuick
import Parlio.Look
import Parlio.Settings

// The permissions section: the microphone, Accessibility and the other participants'
// audio, each granted or with a button that asks for it. The page's refresh brings what
// changed meanwhile.
Column {
    id: section

    required property SettingsPageState page

    Card {
        width: section.width
        padding: 0

        Column {
            width: section.width

            Repeater {
                model: SettingsPermissions.rows

                Column {
                    id: entry
                    required property var modelData
                    required property int index
                    width: section.width

                    SettingsRowDivider { visible: entry.index > 0 }
                    SettingsPermissionRow {
                        objectName: entry.modelData.field + "Row"
                        width: parent.width
                        title: entry.modelData.title
                        detail: entry.modelData.detail
                        granted: section.page[entry.modelData.field]
                        onFix: {
                            const answer = SettingsPermissions.fix(entry.modelData.fix)
                            if (answer !== undefined)
                                section.page[entry.modelData.field] = answer
                        }
                    }
                }
            }
        }
    }
}
