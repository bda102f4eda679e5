import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zembra

// Default format, storage location, covers and goodies; keeping the
// computer awake, and the command run after each finished album.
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

    SettingRow {
        //% "Keep the computer awake while downloading"
        title: qsTrId("settings_keep_awake_title")
        //% "The computer does not go to sleep on its own while downloads run"
        description: qsTrId("settings_keep_awake_subtitle")

        SettingsSwitch {
            objectName: "keepAwakeSwitch"
            on: !section.settings.sleepWhileDownloading
            Accessible.name: qsTrId("settings_keep_awake_title")
            onToggleRequested: (value) => section.controller.toggleKeepAwake(value)
        }
    }

    SettingRow {
        //% "Command after each album"
        title: qsTrId("settings_album_done_title")
        //% "Run after each finished album, with its folder, title and artist as arguments"
        description: qsTrId("settings_album_done_subtitle")

        TextField {
            id: commandField
            objectName: "albumDoneCommandField"
            implicitWidth: ThemeManager.sizes.folderFieldWidth
            implicitHeight: ThemeManager.sizes.fieldHeight
            leftPadding: ThemeManager.sizes.spacingGroup
            rightPadding: ThemeManager.sizes.spacingGroup
            text: section.settings.albumDoneCommand
            //% "For example: /usr/local/bin/refresh-library"
            placeholderText: qsTrId("settings_album_done_placeholder")
            placeholderTextColor: ThemeManager.textStyles.subtitleTwo.color
            color: ThemeManager.textStyles.subtitleFour.color
            font: ThemeManager.textStyles.subtitleFour.font
            selectByMouse: true
            Accessible.name: qsTrId("settings_album_done_title")
            Accessible.description: qsTrId("settings_album_done_subtitle")
            // Stored when the user is done with it, not at every key.
            onEditingFinished: section.controller.setAlbumDoneCommand(commandField.text)
            background: Rectangle {
                radius: ThemeManager.sizes.radiusControl
                color: ThemeManager.colors.txtBoxBg
                border.width: commandField.activeFocus ? 2 * ThemeManager.sizes.hairline : ThemeManager.sizes.hairline
                border.color: commandField.activeFocus ? ThemeManager.colors.accent
                                                       : ThemeManager.colors.txtBoxBorder
            }
        }
    }
}
