import QtQuick
import Zembra

// Launch at login, notifications, theme and interface language.
SettingsCard {
    id: section
    objectName: "settingsApplicationSection"

    required property SettingsApplicationPartController controller
    readonly property AppSettings settings: controller.settings

    function themeName(index) {
        const choice = section.controller.themeChoices[index]
        return choice ? choice.name : ""
    }
    function themePicture(index) {
        const choice = section.controller.themeChoices[index]
        return choice ? choice.picture : ""
    }

    //% "APPLICATION & INTERFACE"
    title: qsTrId("settings_application_link")
    header.objectName: "settingsApplicationHeader"

    SettingRow {
        showDivider: false
        //% "Open automatically"
        title: qsTrId("settings_open_automatically_title")
        //% "Open Downloader automatically after you log into your computer"
        description: qsTrId("settings_open_automatically_subtitle")

        SettingsSwitch {
            objectName: "launchAtLoginSwitch"
            on: section.settings.openWithOS
            Accessible.name: qsTrId("settings_open_automatically_title")
            Accessible.description: qsTrId("settings_open_automatically_subtitle")
            onToggleRequested: (value) => section.controller.toggleLaunchAtStartup(value)
        }
    }

    SettingRow {
        //% "Notifications"
        title: qsTrId("settings_notifications_title")
        //% "Tell me when an album is downloaded or fails while the window is in the background"
        description: qsTrId("settings_notifications_subtitle")

        SettingsSwitch {
            objectName: "notificationsSwitch"
            on: section.settings.desktopNotifications
            Accessible.name: qsTrId("settings_notifications_title")
            Accessible.description: qsTrId("settings_notifications_subtitle")
            onToggleRequested: (value) => section.settings.desktopNotifications = value
        }
    }

    SettingRow {
        //% "Theme"
        title: qsTrId("settings_theme_title")
        //% "Choose your prefered interface theme"
        description: qsTrId("settings_theme_subtitle")

        Row {
            spacing: ThemeManager.sizes.spacingXLarge

            ThemeCard {
                objectName: "themeCard0"
                name: section.themeName(0)
                picture: section.themePicture(0)
                selected: section.controller.selectedTheme === 0
                onClicked: section.controller.chooseTheme(0)
            }
            ThemeCard {
                objectName: "themeCard1"
                name: section.themeName(1)
                picture: section.themePicture(1)
                selected: section.controller.selectedTheme === 1
                onClicked: section.controller.chooseTheme(1)
            }
            ThemeCard {
                objectName: "themeCard2"
                name: section.themeName(2)
                picture: section.themePicture(2)
                selected: section.controller.selectedTheme === 2
                onClicked: section.controller.chooseTheme(2)
            }
        }
    }

    SettingRow {
        //% "Language"
        title: qsTrId("settings_language_title")
        //% "Choose your prefered interface language"
        description: qsTrId("settings_language_subtitle")

        SettingsComboBox {
            objectName: "languageList"
            model: section.controller.languages
            shownText: section.controller.selectedLanguageName
            currentIndex: section.controller.selectedLanguageIndex
            Accessible.name: qsTrId("settings_language_title")
            onChosen: (index) => section.controller.chooseLanguage(index)
        }
    }
}
