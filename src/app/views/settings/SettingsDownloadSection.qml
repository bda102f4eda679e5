import QtQuick
import Zembra

// Default format, storage location, covers and goodies.
SettingsCard {
    id: section
    objectName: "settingsDownloadSection"

    required property SettingsDownloadController controller
    readonly property AppSettings settings: controller.settings

    //% "DOWNLOAD"
    title: qsTrId("settings_download_link")
    header.objectName: "settingsDownloadHeader"

    SettingRow {
        showDivider: false
        //% "Default audio format"
        title: qsTrId("settings_audio_format_title")
        //% "Select the audio format you prefer for downloading"
        description: qsTrId("settings_audio_format_subtitle")

        SettingsComboBox {
            id: formatList
            objectName: "formatList"
            model: section.controller.formatEntries
            currentIndex: {
                const entries = section.controller.formatEntries
                for (let i = 0; i < entries.length; ++i) {
                    if (!entries[i].header && entries[i].value === section.settings.defaultAudioFormat)
                        return i
                }
                return -1
            }
            shownText: section.settings.isFirstLaunch
                       //% "Choose your format"
                       ? qsTrId("first_launch_select_audio_format_item_settings")
                       : section.settings.defaultAudioFormat
            Accessible.name: qsTrId("settings_audio_format_title")
            onChosen: (index) => section.controller.selectedFormatChanged(section.controller.formatEntries[index].value)
        }
    }

    SettingRow {
        //% "Storage location"
        title: qsTrId("settings_store_location_title")
        //% "Select your preferred download folder"
        description: qsTrId("settings_store_location_subtitle")

        FolderField {
            objectName: "storageLocationBox"
            implicitWidth: ThemeManager.sizes.folderFieldWidth
            implicitHeight: ThemeManager.sizes.fieldHeight
            path: section.settings.storageLocation
            iconSize: ThemeManager.sizes.iconMedium
            iconColor: ThemeManager.colors.settingIcon
            textObjectName: "storageLocationText"
            buttonObjectName: "browseButton"
            toolTipObjectName: "storageLocationTip"
            buttonOutlined: true
            buttonHeight: ThemeManager.sizes.controlHeightCompact
            buttonPadding: ThemeManager.sizes.spacingXLarge
            //% "Browse"
            buttonText: qsTrId("settings_browse")
            buttonDescription: qsTrId("settings_store_location_title")
            onBrowseRequested: section.controller.browse()
        }
    }

    SettingRow {
        //% "Download album covers as separate files"
        title: qsTrId("settings_seperate_files_title")
        //% "Choose if you want album covers to be downloaded as separate files"
        description: qsTrId("settings_seperate_files_subtitle")

        SettingsSwitch {
            objectName: "coverSwitch"
            on: section.settings.coverDownload
            Accessible.name: qsTrId("settings_seperate_files_title")
            onToggleRequested: (value) => section.controller.toggleCoverDownload(value)
        }
    }

    SettingRow {
        //% "Download album goodies"
        title: qsTrId("settings_goodies_title")
        //% "Choose if you want to download content like booklets, videos, etc..."
        description: qsTrId("settings_goodies_subtitle")

        SettingsSwitch {
            objectName: "goodiesSwitch"
            on: section.settings.goodiesDownload
            Accessible.name: qsTrId("settings_goodies_title")
            onToggleRequested: (value) => section.controller.toggleGoodiesDownload(value)
        }
    }
}
