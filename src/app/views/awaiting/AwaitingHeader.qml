import QtQuick
import Zembra

// The header row of the awaiting list; the sort icon has no action here.
Item {
    id: header

    AwaitingColumns {
        id: columns
        width: header.width
    }

    Row {
        x: columns.padding + 40
        height: parent.height

        Row {
            width: 65 + 16 + columns.titleWidth
            height: parent.height
            spacing: 6
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 30)
                textStyle: ThemeManager.textStyles.columnHeader
                elide: Text.ElideRight
                //% "Title"
                text: qsTrId("home_grid_title")
            }
            // The sort icon has no action on this screen.
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                glyph: "sort_button"
                color: ThemeManager.colors.secondaryText
                Accessible.ignored: true
            }
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            width: columns.tracksWidth
            textStyle: ThemeManager.textStyles.columnHeader
            elide: Text.ElideRight
            //% "Tracks"
            text: qsTrId("home_grid_tracks")
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            width: columns.formatWidth
            textStyle: ThemeManager.textStyles.columnHeader
            elide: Text.ElideRight
            //% "Format"
            text: qsTrId("home_grid_format")
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            width: columns.qualityWidth
            textStyle: ThemeManager.textStyles.columnHeader
            elide: Text.ElideRight
            //% "Quality"
            text: qsTrId("home_grid_quality")
        }
    }
}
