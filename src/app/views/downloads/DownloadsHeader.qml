import QtQuick
import Zembra

// The header row of the download queue, with the sort button.
Item {
    id: header

    signal sortRequested()

    DownloadsColumns {
        id: columns
        width: header.width
    }

    Row {
        x: columns.padding + 48
        height: parent.height

        Row {
            width: 65 + 16 + columns.titleWidth
            height: parent.height
            spacing: 4
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 40)
                textStyle: ThemeManager.textStyles.columnHeader
                elide: Text.ElideRight
                //% "Title"
                text: qsTrId("home_grid_title")
            }
            IconButton {
                objectName: "sortButton"
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                glyphSize: 18
                glyph: "sort_button"
                ink: ThemeManager.colors.secondaryText
                //% "Sort"
                text: qsTrId("a11y_sort")
                onClicked: header.sortRequested()
            }
        }
        HeaderText {
            width: columns.formatWidth
            //% "Format"
            text: qsTrId("home_grid_format")
        }
        HeaderText {
            width: columns.qualityWidth
            //% "Quality"
            text: qsTrId("home_grid_quality")
        }
        HeaderText {
            width: columns.sizeWidth
            //% "Size"
            text: qsTrId("home_grid_size")
        }
        HeaderText {
            width: columns.statusWidth
            horizontalAlignment: Text.AlignLeft
            //% "Status"
            text: qsTrId("home_grid_status")
        }
    }

    component HeaderText: AppText {
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        textStyle: ThemeManager.textStyles.columnHeader
        elide: Text.ElideRight
    }
}
