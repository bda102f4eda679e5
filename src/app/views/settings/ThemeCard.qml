import QtQuick
import QtQuick.Controls.Basic
import Zembra

// One theme choice: its picture with a rounded border and its name below.
// The selected card has the accent border, the check mark and its name in
// the accent colour.
AbstractButton {
    id: card

    property string name
    property url picture
    property bool selected: false

    focusPolicy: Qt.StrongFocus
    padding: ThemeManager.sizes.spacingXSmall
    Keys.onReturnPressed: card.clicked()
    Keys.onEnterPressed: card.clicked()
    Accessible.onPressAction: card.clicked()
    Accessible.onToggleAction: card.clicked()

    Accessible.role: Accessible.RadioButton
    Accessible.name: card.name
    Accessible.checkable: true
    Accessible.checked: card.selected

    contentItem: Column {
        spacing: ThemeManager.sizes.spacingRegular

        Item {
            width: ThemeManager.sizes.themePreviewWidth
            height: ThemeManager.sizes.themePreviewHeight

            Image {
                anchors.fill: parent
                source: card.picture
                sourceSize.width: 320
                sourceSize.height: 200
                smooth: true
            }

            Rectangle {
                objectName: "themeCardBorder"
                anchors.fill: parent
                anchors.margins: card.selected ? -1 : 0
                radius: ThemeManager.sizes.radiusList
                color: "transparent"
                border.width: card.selected ? 2 : 1
                border.color: card.selected ? ThemeManager.colors.accent : ThemeManager.colors.border
            }

            Image {
                objectName: "themeCardCheck"
                visible: card.selected
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: ThemeManager.sizes.spacingSmall
                width: ThemeManager.sizes.iconLarge
                height: ThemeManager.sizes.iconLarge
                source: "qrc:/assets/images/setting_yes.svg"
                sourceSize.width: 48
                sourceSize.height: 48
            }
        }

        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 160)
            text: card.name
            textStyle: ThemeManager.textStyles.themeText
            color: card.selected ? ThemeManager.colors.accent : textStyle.color
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        radius: ThemeManager.sizes.radiusCard
        color: "transparent"
        border.width: card.visualFocus ? 2 : 0
        border.color: ThemeManager.colors.selectedBorder
    }
}
