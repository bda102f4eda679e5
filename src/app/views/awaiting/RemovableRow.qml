import QtQuick
import Zembra

// A track or extra of an opened waiting album; its remove button shows while
// the pointer is over the row or the keyboard is on the button.
Item {
    id: row

    property string leading
    property string glyph
    property string label
    property string removeName
    required property AwaitingColumns columns
    signal remove()

    height: row.columns.rowHeight
    Accessible.role: Accessible.ListItem
    Accessible.name: row.label

    Rectangle {
        anchors.fill: parent
        color: hover.hovered ? ThemeManager.colors.pathArea : ThemeManager.colors.albumContent
    }
    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: ThemeManager.sizes.hairline
        color: ThemeManager.colors.divider
    }
    HoverHandler {
        id: hover
    }
    Row {
        x: row.columns.rowX
        anchors.verticalCenter: parent.verticalCenter
        spacing: row.columns.coverGap
        TrackNumberCell {
            width: row.columns.coverSize
            height: ThemeManager.sizes.iconMedium
            number: row.leading
            glyph: row.glyph
        }
        ElidedText {
            anchors.verticalCenter: parent.verticalCenter
            width: row.columns.titleWidth + row.columns.tracksWidth
            textStyle: ThemeManager.textStyles.subtitleFour
            text: row.label
        }
    }
    IconButton {
        objectName: "removeRow"
        anchors.right: parent.right
        anchors.rightMargin: row.columns.padding
        anchors.verticalCenter: parent.verticalCenter
        width: ThemeManager.sizes.buttonSmall
        height: ThemeManager.sizes.buttonSmall
        glyphSize: 16
        opacity: hover.hovered || activeFocus ? 1 : 0
        glyph: "close"
        text: row.removeName
        onClicked: row.remove()
    }
}
