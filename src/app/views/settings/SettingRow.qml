import QtQuick
import QtQuick.Layouts
import Zembra

// One row of a settings section: its title and description on the left, the
// row's control (the children given to it) on the right.
Item {
    id: row

    property alias title: titleText.text
    property alias description: descriptionText.text
    // A line above the row, between it and the one before.
    property bool showDivider: true
    default property alias control: controlHolder.data

    Layout.fillWidth: true
    implicitHeight: layout.implicitHeight + 2 * 18
    implicitWidth: layout.implicitWidth

    Rectangle {
        visible: row.showDivider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: ThemeManager.sizes.hairline
        color: ThemeManager.colors.divider
    }

    RowLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: ThemeManager.sizes.spacingSection

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: ThemeManager.sizes.spacingXSmall

            AppText {
                id: titleText
                Layout.fillWidth: true
                textStyle: ThemeManager.textStyles.settingTitle
                wrapMode: Text.Wrap
            }

            AppText {
                id: descriptionText
                Layout.fillWidth: true
                visible: text.length > 0
                textStyle: ThemeManager.textStyles.settingDesc
                wrapMode: Text.Wrap
            }
        }

        Item {
            id: controlHolder
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
}
