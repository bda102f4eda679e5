import QtQuick
import QtQuick.Controls.Basic
import Zembra

// An album's format: shows the chosen format (or "Please select" until a
// format was ever chosen) and opens the menu of formats by group, whose
// group headers cannot be chosen.
AbstractButton {
    id: selector

    required property AwaitingController controller
    required property string albumId
    required property string format
    required property bool isHiRes

    property var entries: []

    implicitHeight: ThemeManager.sizes.controlHeight
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    text: selector.controller.isFirstLaunch
          //% "Please select"
          ? qsTrId("awaiting_format_please_select")
          : selector.format

    Accessible.role: Accessible.ButtonMenu
    //% "Format"
    Accessible.name: qsTrId("home_grid_format") + ": " + selector.text
    Keys.onReturnPressed: selector.clicked()
    Keys.onEnterPressed: selector.clicked()
    Accessible.onPressAction: selector.clicked()

    onClicked: menu.open()

    background: Rectangle {
        radius: ThemeManager.sizes.radiusControl
        color: selector.hovered || menu.visible ? ThemeManager.colors.pathArea : "transparent"
        border.width: selector.visualFocus ? 2 : 1
        border.color: selector.visualFocus ? ThemeManager.colors.badge : ThemeManager.colors.pathBorderArea
    }
    contentItem: Item {
        AppText {
            objectName: "formatText"
            anchors.left: parent.left
            anchors.leftMargin: ThemeManager.sizes.spacingLarge
            anchors.right: parent.right
            anchors.rightMargin: ThemeManager.sizes.iconLarge + ThemeManager.sizes.spacingSmall + ThemeManager.sizes.spacingXSmall
            anchors.verticalCenter: parent.verticalCenter
            textStyle: ThemeManager.textStyles.title
            color: ThemeManager.colors.badge
            elide: Text.ElideRight
            text: selector.text
        }
        AppIcon {
            objectName: "formatArrow"
            anchors.right: parent.right
            anchors.rightMargin: ThemeManager.sizes.spacingSmall
            anchors.verticalCenter: parent.verticalCenter
            glyph: selector.controller.formatMenuIcon
            color: ThemeManager.colors.badge
        }
    }

    Menu {
        id: menu
        objectName: "formatMenu"
        y: selector.height + 4
        width: Math.max(selector.width, 220)
        padding: ThemeManager.sizes.spacingSmall
        onAboutToShow: {
            // Entries are built afresh on every opening.
            selector.entries = selector.controller.formatMenu(selector.isHiRes)
            selector.controller.formatMenuOpened()
        }
        onClosed: selector.controller.formatMenuClosed()

        background: Rectangle {
            radius: ThemeManager.sizes.radiusList
            color: ThemeManager.colors.background
            border.width: 1
            border.color: ThemeManager.colors.border
        }
        contentItem: ListView {
            implicitHeight: Math.min(contentHeight, 300 - menu.topPadding - menu.bottomPadding)
            model: menu.contentModel
            interactive: contentHeight > height
            clip: true
            currentIndex: menu.currentIndex
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
            }
        }

        // Qt 6.4's qmllint does not follow ids into delegates.
        // qmllint disable unqualified
        Instantiator {
            model: selector.entries
            delegate: MenuItem {
                id: entry
                required property var modelData
                objectName: entry.modelData.header ? "formatHeader" : "formatEntry_" + entry.modelData.value
                text: entry.modelData.text
                enabled: !entry.modelData.header
                height: entry.modelData.header ? 34 : 38
                Accessible.name: entry.text
                Accessible.onPressAction: if (entry.enabled) entry.triggered()
                onTriggered: selector.controller.chooseFormat(selector.albumId, entry.modelData.value)
                background: Rectangle {
                    radius: ThemeManager.sizes.radiusMedium
                    color: entry.highlighted && entry.enabled ? ThemeManager.colors.pathArea : "transparent"
                }
                contentItem: AppText {
                    leftPadding: entry.modelData.header ? 6 : 18
                    verticalAlignment: Text.AlignVCenter
                    textStyle: entry.modelData.header ? ThemeManager.textStyles.subtitleThree : ThemeManager.textStyles.title
                    text: entry.modelData.header ? entry.text.toUpperCase() : entry.text
                    elide: Text.ElideRight
                }
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
        // qmllint enable unqualified
    }
}
