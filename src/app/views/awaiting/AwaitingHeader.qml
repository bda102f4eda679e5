import QtQuick
import Zembra

// The header row of the awaiting list; the sort icon has no action here.
Item {
    id: header

    AwaitingColumns {
        id: listColumns
        width: header.width
    }

    Row {
        x: listColumns.contentX
        height: parent.height

        TitleColumnHeader {
            columns: listColumns
            spacing: ThemeManager.sizes.spacingSmall
            reserve: 30
            // The sort icon has no action on this screen.
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: ThemeManager.sizes.iconSmall
                height: ThemeManager.sizes.iconSmall
                glyph: "sort_button"
                color: ThemeManager.colors.secondaryText
                Accessible.ignored: true
            }
        }
        ColumnHeaderText {
            width: listColumns.tracksWidth
            //% "Tracks"
            text: qsTrId("home_grid_tracks")
        }
        ColumnHeaderText {
            width: listColumns.formatWidth
            //% "Format"
            text: qsTrId("home_grid_format")
        }
        ColumnHeaderText {
            width: listColumns.qualityWidth
            //% "Quality"
            text: qsTrId("home_grid_quality")
        }
    }
}
