import QtQuick
import Zembra

// The header row of the download queue, with the sort button.
AlbumListHeader {
    id: header

    signal sortRequested()

    columns: DownloadsColumns {
        id: queueColumns
        width: header.width
    }
    titleExtras: IconButton {
        anchors.verticalCenter: parent.verticalCenter
        objectName: "sortButton"
        width: ThemeManager.sizes.buttonSmall
        height: ThemeManager.sizes.buttonSmall
        glyphSize: ThemeManager.sizes.iconSmall
        glyph: "sort_button"
        ink: ThemeManager.colors.secondaryText
        //% "Sort"
        text: qsTrId("a11y_sort")
        onClicked: header.sortRequested()
    }

    ColumnHeaderText {
        width: queueColumns.formatWidth
        horizontalAlignment: Text.AlignHCenter
        //% "Format"
        text: qsTrId("home_grid_format")
    }
    ColumnHeaderText {
        width: queueColumns.qualityWidth
        horizontalAlignment: Text.AlignHCenter
        //% "Quality"
        text: qsTrId("home_grid_quality")
    }
    ColumnHeaderText {
        width: queueColumns.sizeWidth
        horizontalAlignment: Text.AlignHCenter
        //% "Size"
        text: qsTrId("home_grid_size")
    }
    ColumnHeaderText {
        width: queueColumns.statusWidth
        //% "Status"
        text: qsTrId("home_grid_status")
    }
}
