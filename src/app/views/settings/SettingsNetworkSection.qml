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

        NumberSelector {
            objectNamePrefix: "simultaneous"
            spacing: ThemeManager.sizes.spacingMedium
            radius: ThemeManager.sizes.radiusMedium
            name: qsTrId("settings_simulation_title")
            value: section.controller.simultaneousDownloads
            selectedFill: ThemeManager.colors.downloadQueueBtnSelected
            fill: ThemeManager.colors.downloadQueueBtn
            hoverFill: ThemeManager.colors.downloadQueueBtn
            border: ThemeManager.colors.downloadQueueBtnSelected
            focusBorder: ThemeManager.colors.accent
            onChosen: number => section.controller.chooseSimultaneousDownloads(number)
        }
    }
}
