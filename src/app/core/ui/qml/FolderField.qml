import QtQuick
import QtQuick.Layouts
import Zembra

// A folder shown in a field, with a button that asks for another one. The
// path is elided in the middle and shown whole in a tooltip when the pointer
// rests on the field.
Rectangle {
    id: field

    property string path
    property alias buttonText: browse.text
    property alias buttonOutlined: browse.outlined
    property alias buttonHeight: browse.implicitHeight
    property alias buttonPadding: browse.leftPadding
    property string buttonDescription
    property alias iconColor: icon.color
    property real iconSize: ThemeManager.sizes.iconLarge
    // The space between the button and the field's end.
    property real endPadding: ThemeManager.sizes.spacingSmall
    property real textGap: ThemeManager.sizes.spacingRegular

    property alias textObjectName: pathText.objectName
    property alias buttonObjectName: browse.objectName
    property alias toolTipObjectName: tip.objectName

    signal browseRequested()

    radius: ThemeManager.sizes.radiusControl
    color: ThemeManager.colors.pathArea
    border.width: ThemeManager.sizes.hairline
    border.color: ThemeManager.colors.pathBorderArea

    HoverHandler {
        id: hover
    }

    AppToolTip {
        id: tip
        visible: hover.hovered && field.path.length > 0
        text: field.path
        y: -height - ThemeManager.sizes.spacingSmall
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: ThemeManager.sizes.spacingLarge
        anchors.rightMargin: field.endPadding
        spacing: ThemeManager.sizes.spacingRegular

        AppIcon {
            id: icon
            glyph: "folder_open"
            width: field.iconSize
            height: field.iconSize
            Layout.preferredWidth: field.iconSize
            Layout.preferredHeight: field.iconSize
            color: ThemeManager.colors.secondaryText
        }

        AppText {
            id: pathText
            Layout.fillWidth: true
            Layout.rightMargin: field.textGap - ThemeManager.sizes.spacingRegular
            text: field.path
            textStyle: ThemeManager.textStyles.subtitleFour
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }

        AppButton {
            id: browse
            rightPadding: leftPadding
            Accessible.description: field.buttonDescription
            onClicked: field.browseRequested()
        }
    }
}
