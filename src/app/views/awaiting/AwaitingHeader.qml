import QtQuick
import Zembra

// The header row of the awaiting list; the sort icon has no action here.
AlbumListHeader {
    id: header

    columns: AwaitingColumns {
        id: awaitingColumns
        width: header.width
    }
    titleSpacing: ThemeManager.sizes.spacingSmall
    titleReserve: 30
    // The sort icon has no action on this screen.
    titleExtras: AppIcon {
        anchors.verticalCenter: parent.verticalCenter
        width: ThemeManager.sizes.iconSmall
        height: ThemeManager.sizes.iconSmall
        glyph: "sort_button"
        color: ThemeManager.colors.secondaryText
        Accessible.ignored: true
    }

    ColumnHeaderText {
        width: awaitingColumns.tracksWidth
        //% "Tracks"
        text: qsTrId("home_grid_tracks")
    }
    ColumnHeaderText {
        width: awaitingColumns.formatWidth
        //% "Format"
        text: qsTrId("home_grid_format")
    }
    ColumnHeaderText {
        width: awaitingColumns.qualityWidth
        //% "Quality"
        text: qsTrId("home_grid_quality")
    }
}
