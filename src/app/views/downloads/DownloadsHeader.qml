import QtQuick
import Zembra

// The header row of the download queue, with the sort button.
Item {
    id: header

    signal sortRequested()

    DownloadsColumns {
        id: listColumns
        width: header.width
    }

    Row {
        x: listColumns.contentX
        height: parent.height

        TitleColumnHeader {
            columns: listColumns
            IconButton {
                objectName: "sortButton"
                anchors.verticalCenter: parent.verticalCenter
                width: ThemeManager.sizes.buttonSmall
                height: ThemeManager.sizes.buttonSmall
                glyphSize: 18
                glyph: "sort_button"
                ink: ThemeManager.colors.secondaryText
                //% "Sort"
                text: qsTrId("a11y_sort")
                onClicked: header.sortRequested()
            }
        }
        ColumnHeaderText {
            width: listColumns.formatWidth
            horizontalAlignment: Text.AlignHCenter
            //% "Format"
            text: qsTrId("home_grid_format")
        }
        ColumnHeaderText {
            width: listColumns.qualityWidth
            horizontalAlignment: Text.AlignHCenter
            //% "Quality"
            text: qsTrId("home_grid_quality")
        }
        ColumnHeaderText {
            width: listColumns.sizeWidth
            horizontalAlignment: Text.AlignHCenter
            //% "Size"
            text: qsTrId("home_grid_size")
        }
        ColumnHeaderText {
            width: listColumns.statusWidth
            //% "Status"
            text: qsTrId("home_grid_status")
        }
    }
}
