import QtQuick
import QtQuick.Controls.Basic
import Zembra

// The store's legal notice, the version and the copyright.
SettingsCard {
    id: section
    objectName: "settingsAboutSection"

    required property SettingsController controller

    //% "ABOUT US"
    title: qsTrId("about_us")
    header.objectName: "settingsAboutHeader"

    SettingRow {
        showDivider: false
        //% "Zembra"
        title: qsTrId("branding_title")
        //% "Legal notice of Zembra"
        description: qsTrId("legal_notice")

        AbstractButton {
            id: legalLink
            objectName: "legalLink"
            text: section.controller.legalUrl
            focusPolicy: Qt.StrongFocus
            implicitWidth: Math.min(implicitContentWidth, 420)
            implicitHeight: implicitContentHeight + 8
            onClicked: section.controller.openLegalUrl()
            Keys.onReturnPressed: section.controller.openLegalUrl()
            Keys.onEnterPressed: section.controller.openLegalUrl()
            Accessible.onPressAction: section.controller.openLegalUrl()
            Accessible.role: Accessible.Link
            Accessible.name: qsTrId("legal_notice")
            Accessible.description: text

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }

            contentItem: AppText {
                text: legalLink.text
                textStyle: ThemeManager.textStyles.settingText
                font.underline: legalLink.hovered || legalLink.visualFocus
                elide: Text.ElideMiddle
                verticalAlignment: Text.AlignVCenter
            }
            background: Item {}
        }
    }

    SettingRow {
        //% "Version"
        title: qsTrId("version_title")
        //% "Version number"
        description: qsTrId("version_number")

        AppText {
            objectName: "versionText"
            text: section.controller.version
            textStyle: ThemeManager.textStyles.settingText
        }
    }

    SettingRow {
        //% "Copyright"
        title: qsTrId("copyright_title")

        AppText {
            objectName: "copyrightText"
            //% "© 2026 Zembra. All rights reserved."
            text: qsTrId("copyright")
            textStyle: ThemeManager.textStyles.settingText
        }
    }
}
