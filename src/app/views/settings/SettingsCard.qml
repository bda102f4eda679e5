import QtQuick
import QtQuick.Layouts
import Zembra

// A section of the settings page: its header, then its rows in a card.
ColumnLayout {
    id: section

    property alias title: header.text
    property alias header: header
    default property alias rows: rowColumn.data

    spacing: ThemeManager.sizes.spacingGroup

    AppText {
        id: header
        Layout.fillWidth: true
        textStyle: ThemeManager.textStyles.settingLabel
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rowColumn.implicitHeight
        radius: ThemeManager.sizes.radiusCard
        color: ThemeManager.colors.settingItem
        border.width: 1
        border.color: ThemeManager.colors.settingBorder

        ColumnLayout {
            id: rowColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: ThemeManager.sizes.spacingSection
            anchors.rightMargin: ThemeManager.sizes.spacingSection
            spacing: 0
        }
    }
}
