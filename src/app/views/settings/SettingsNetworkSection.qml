import QtQuick
import QtQuick.Controls.Basic
import Zembra

// How many downloads run at the same time.
SettingsCard {
    id: section
    objectName: "settingsNetworkSection"

    required property SettingsNetworkController controller

    //% "NETWORK"
    title: qsTrId("settings_network_link")
    header.objectName: "settingsNetworkHeader"

    SettingRow {
        showDivider: false
        //% "N° of simultanious downloads"
        title: qsTrId("settings_simulation_title")
        //% "Choose how many downloads can occur at the same time"
        description: qsTrId("settings_simulation_subtitle")

        Row {
            spacing: 8

            NumberButton {
                count: 1
                selected: section.controller.simultaneousDownloads === count
                onClicked: section.controller.chooseSimultaneousDownloads(count)
            }
            NumberButton {
                count: 2
                selected: section.controller.simultaneousDownloads === count
                onClicked: section.controller.chooseSimultaneousDownloads(count)
            }
            NumberButton {
                count: 3
                selected: section.controller.simultaneousDownloads === count
                onClicked: section.controller.chooseSimultaneousDownloads(count)
            }
            NumberButton {
                count: 4
                selected: section.controller.simultaneousDownloads === count
                onClicked: section.controller.chooseSimultaneousDownloads(count)
            }
            NumberButton {
                count: 5
                selected: section.controller.simultaneousDownloads === count
                onClicked: section.controller.chooseSimultaneousDownloads(count)
            }
        }
    }

    // One square of the selector: filled when selected, outlined otherwise.
    component NumberButton: AbstractButton {
        id: numberButton

        property int count
        property bool selected: false

        objectName: "simultaneous" + count
        implicitWidth: 36
        implicitHeight: 36
        text: String(count)
        focusPolicy: Qt.StrongFocus
        Keys.onReturnPressed: numberButton.clicked()
        Keys.onEnterPressed: numberButton.clicked()

        Accessible.role: Accessible.RadioButton
        Accessible.name: text
        Accessible.description: qsTrId("settings_simulation_title")
        Accessible.checkable: true
        Accessible.checked: selected

        contentItem: AppText {
            text: numberButton.text
            textStyle: numberButton.selected ? ThemeManager.textStyles.selectorTextSelected
                                             : ThemeManager.textStyles.selectorText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }

        background: Rectangle {
            radius: 6
            color: numberButton.selected ? ThemeManager.colors.downloadQueueBtnSelected
                                         : ThemeManager.colors.downloadQueueBtn
            border.width: numberButton.visualFocus ? 3 : 1
            border.color: numberButton.visualFocus ? ThemeManager.textStyles.settingMenu.color
                                                   : ThemeManager.colors.downloadQueueBtnSelected
        }
    }
}
