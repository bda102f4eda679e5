import QtQuick
import Zembra

// The title of one CD in an opened album: a chevron that opens or closes its
// tracks and "CD n"; optionally a button that removes the CD.
Item {
    id: header

    required property AlbumColumns columns
    required property int number
    property bool open: true
    property bool removable: false

    signal removeRequested()

    Rectangle {
        anchors.fill: parent
        color: ThemeManager.colors.albumContent
    }
    TapHandler {
        onTapped: header.open = !header.open
    }
    Row {
        x: header.columns.contentX
        anchors.verticalCenter: parent.verticalCenter
        spacing: header.columns.chevronGap
        IconButton {
            anchors.verticalCenter: parent.verticalCenter
            glyph: header.open ? "expand_less" : "expand_more"
            text: (header.open ? qsTrId("a11y_collapse") : qsTrId("a11y_expand")) + ": " + title.text
            showsToolTip: false
            onClicked: header.open = !header.open
        }
        AppText {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            textStyle: ThemeManager.textStyles.label
            //% "CD %1"
            text: qsTrId("cd_title").arg(header.number)
        }
    }
    IconButton {
        objectName: "removeCd"
        visible: header.removable
        anchors.right: parent.right
        anchors.rightMargin: header.columns.padding
        anchors.verticalCenter: parent.verticalCenter
        glyph: "close"
        //% "Remove"
        text: qsTrId("a11y_remove") + " " + title.text
        onClicked: header.removeRequested()
    }
}
