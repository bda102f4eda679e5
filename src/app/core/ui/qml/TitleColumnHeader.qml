import QtQuick
import Zembra

// The header of an album list's title column, over the cover and the title:
// "Title", then what the list puts beside it (its sort control).
Row {
    id: header

    required property AlbumColumns columns
    // Room kept for what follows when "Title" is elided.
    property real reserve: 40

    width: header.columns.numberWidth + header.columns.titleWidth
    height: parent.height
    spacing: ThemeManager.sizes.spacingXSmall

    AppText {
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, header.width - header.reserve)
        textStyle: ThemeManager.textStyles.columnHeader
        elide: Text.ElideRight
        //% "Title"
        text: qsTrId("home_grid_title")
    }
}
