import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zembra

// The settings page: a menu of the four sections on the left, and the
// sections in one scrolling column on the right.
Rectangle {
    id: view
    objectName: "settingsView"

    required property SettingsController controller
    required property SettingsApplicationPartController applicationController
    required property SettingsDownloadController downloadController
    required property SettingsNetworkController networkController

    // The section headers, by menu entry (1 to 4).
    readonly property var sectionHeaders: [applicationSection.header, downloadSection.header,
                                           networkSection.header, aboutSection.header]

    // Scrolls to a section's header, easing in, and selects its menu entry.
    function jumpTo(index) {
        view.controller.jumpToSection(index)
        const header = view.sectionHeaders[index - 1]
        // The header lands where the first one starts: at the column's top margin.
        const y = header.mapToItem(flick.contentItem, 0, 0).y - column.y
        const last = Math.max(0, flick.contentHeight - flick.height)
        scroll.stop()
        scroll.to = Math.max(0, Math.min(y, last))
        scroll.start()
    }

    color: ThemeManager.colors.settingBackground

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // The menu.
        Column {
            id: menu
            objectName: "settingsMenu"
            Layout.preferredWidth: ThemeManager.sizes.settingsNavWidth
            Layout.fillHeight: true
            topPadding: ThemeManager.sizes.pageMargin
            leftPadding: ThemeManager.sizes.spacingHeader
            rightPadding: ThemeManager.sizes.spacingXLarge
            spacing: ThemeManager.sizes.spacingList

            readonly property real entryWidth: width - leftPadding - rightPadding

            SectionEntry {
                section: 1
                //% "Application"
                text: qsTrId("settings_application")
                current: view.controller.sectionIndex === section
                width: menu.entryWidth
                onClicked: view.jumpTo(section)
            }
            SectionEntry {
                section: 2
                //% "Download"
                text: qsTrId("settings_download")
                current: view.controller.sectionIndex === section
                width: menu.entryWidth
                onClicked: view.jumpTo(section)
            }
            SectionEntry {
                section: 3
                //% "Network"
                text: qsTrId("settings_network")
                current: view.controller.sectionIndex === section
                width: menu.entryWidth
                onClicked: view.jumpTo(section)
            }
            SectionEntry {
                section: 4
                // The about header's text, as a menu entry: "About us".
                text: view.controller.menuText(qsTrId("about_us"))
                current: view.controller.sectionIndex === section
                width: menu.entryWidth
                onClicked: view.jumpTo(section)
            }
        }

        Rectangle {
            Layout.preferredWidth: ThemeManager.sizes.hairline
            Layout.fillHeight: true
            color: ThemeManager.colors.divider
        }

        Flickable {
            id: flick
            objectName: "settingsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + column.y + 48
            boundsBehavior: Flickable.StopAtBounds

            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            NumberAnimation {
                id: scroll
                objectName: "settingsScrollAnimation"
                target: flick
                property: "contentY"
                duration: 500
                easing.type: Easing.InQuad
            }

            ColumnLayout {
                id: column
                x: ThemeManager.sizes.pageMargin
                y: ThemeManager.sizes.pageMargin
                width: Math.min(flick.width - 80, 980)
                spacing: ThemeManager.sizes.pageMargin

                SettingsApplicationSection {
                    id: applicationSection
                    Layout.fillWidth: true
                    controller: view.applicationController
                }

                SettingsDownloadSection {
                    id: downloadSection
                    Layout.fillWidth: true
                    controller: view.downloadController
                }

                SettingsNetworkSection {
                    id: networkSection
                    Layout.fillWidth: true
                    controller: view.networkController
                }

                SettingsAboutSection {
                    id: aboutSection
                    Layout.fillWidth: true
                    controller: view.controller
                }
            }
        }
    }

    // A menu entry: bold, in the primary colour while its section is the
    // current one, grey otherwise.
    component SectionEntry: AbstractButton {
        id: entry

        property int section
        property bool current: false

        objectName: "settingsMenu" + section
        focusPolicy: Qt.StrongFocus
        Keys.onReturnPressed: entry.clicked()
        Keys.onEnterPressed: entry.clicked()
        Accessible.onPressAction: entry.clicked()
        Accessible.onToggleAction: entry.clicked()
        Accessible.role: Accessible.PageTab
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: current

        contentItem: AppText {
            objectName: "settingsMenuText" + entry.section
            text: entry.text
            textStyle: ThemeManager.textStyles.settingMenu
            color: entry.current ? ThemeManager.colors.primary : ThemeManager.colors.thirdText
            wrapMode: Text.Wrap
        }
        background: Rectangle {
            anchors.fill: parent
            anchors.margins: -ThemeManager.sizes.focusOutset
            radius: ThemeManager.sizes.radiusSmall
            color: "transparent"
            border.width: entry.visualFocus ? 2 : 0
            border.color: ThemeManager.colors.selectedBorder
        }
    }
}
