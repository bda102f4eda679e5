import QtQuick
import Zembra

// One album of the queue: cover, title and artist, format, quality, size,
// state, and the open-folder or retry button; a slim bar of its bytes while
// it downloads; opened, its tracks and extras, or its CDs, with their states.
Item {
    id: tile

    required property var model
    required property int index
    required property DownloadsController controller
    readonly property DownloadsColumns columns: lineColumns
    // 0 to 1 while the line comes in or goes.
    property real reveal: 1

    readonly property string albumId: tile.model.id
    readonly property string albumState: tile.model.currentState
    readonly property bool expanded: tile.model.isExpanded
    readonly property real bytesTotal: tile.model.bytesTotal ?? 0
    readonly property bool showsProgress: tile.bytesTotal > 0 && tile.albumState !== "idle" && tile.albumState !== "finished"
                                          && tile.albumState !== "error" && tile.albumState !== "canceled"

    objectName: "queueAlbum_" + tile.albumId
    // At least the title row's height from the start: a column has its height
    // only once it is laid out, and the list, which makes lines until they
    // fill the view, would make every line while they measure nothing.
    height: Math.round(Math.max(body.implicitHeight, titleRow.height + 1) * tile.reveal)
    clip: tile.reveal < 1

    Accessible.role: Accessible.ListItem
    Accessible.name: tile.model.title
    Accessible.description: tile.model.artist ?? ""

    function toggle() {
        tile.controller.setExpanded(tile.albumId, !tile.expanded)
    }

    DownloadsColumns {
        id: lineColumns
        width: tile.width
    }

    Column {
        id: body
        width: tile.width

        Item {
            id: titleRow
            width: parent.width
            height: 97

            TapHandler {
                onTapped: tile.toggle()
            }

            Row {
                x: tile.columns.padding
                height: parent.height

                IconButton {
                    objectName: "albumChevron"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    glyph: tile.expanded ? "expand_less" : "expand_more"
                    text: tile.expanded
                          //% "Hide details"
                          ? qsTrId("a11y_collapse")
                          //% "Show details"
                          : qsTrId("a11y_expand")
                    showsToolTip: false
                    onClicked: tile.toggle()
                }
                Item {
                    width: 8
                    height: 1
                }
                RoundedCover {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 65
                    height: 65
                    source: tile.model.cover ?? ""
                    background: ThemeManager.colors.pageBackground
                }
                Item {
                    width: 16
                    height: 1
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: tile.columns.titleWidth
                    spacing: 4
                    ElidedText {
                        objectName: "albumTitle"
                        width: parent.width - 12
                        textStyle: ThemeManager.textStyles.title
                        text: tile.model.title
                    }
                    ElidedText {
                        width: parent.width - 12
                        textStyle: ThemeManager.textStyles.subtitle
                        text: tile.model.artist ?? ""
                    }
                }
                CellText {
                    objectName: "albumFormat"
                    width: tile.columns.formatWidth
                    text: tile.model.format ?? ""
                }
                CellText {
                    width: tile.columns.qualityWidth
                    text: tile.model.quality
                }
                CellText {
                    objectName: "albumSize"
                    width: tile.columns.sizeWidth
                    text: tile.model.sizeText
                }
                StateLabel {
                    objectName: "albumState"
                    anchors.verticalCenter: parent.verticalCenter
                    width: tile.columns.statusWidth
                    state: tile.albumState
                }
                Item {
                    width: tile.columns.actionWidth
                    height: parent.height
                    IconButton {
                        objectName: "openFolderButton"
                        visible: tile.albumState === "finished"
                        anchors.centerIn: parent
                        width: 36
                        height: 36
                        glyph: "folder_open"
                        //% "Open folder"
                        text: qsTrId("a11y_open_folder")
                        onClicked: tile.controller.pressOpenFolder(tile.albumId)
                    }
                    IconButton {
                        objectName: "retryButton"
                        visible: tile.albumState === "error"
                        anchors.centerIn: parent
                        width: 36
                        height: 36
                        glyph: "refresh"
                        // The retry button's own colours.
                        ink: "#D1404D"
                        face: ThemeManager.colors.btnRetry
                        frame: "#F44336"
                        //% "Retry"
                        text: qsTrId("a11y_retry")
                        onClicked: tile.controller.retryAlbum(tile.albumId)
                    }
                }
            }

            // How far the album's downloads are.
            Rectangle {
                objectName: "albumProgress"
                visible: tile.showsProgress
                x: tile.columns.padding + tile.columns.leadWidth
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                width: tile.columns.titleWidth + tile.columns.formatWidth + tile.columns.qualityWidth + tile.columns.sizeWidth
                height: 3
                radius: 1.5
                color: ThemeManager.colors.divider
                Accessible.role: Accessible.ProgressBar
                Accessible.ignored: !visible
                Accessible.name: Math.round(100 * bar.fraction) + " %"
                Rectangle {
                    id: bar
                    readonly property real fraction: tile.bytesTotal > 0
                                                     ? Math.min(1, (tile.model.bytesReceived ?? 0) / tile.bytesTotal) : 0
                    width: parent.width * bar.fraction
                    height: parent.height
                    radius: parent.radius
                    color: ThemeManager.colors.badge
                }
            }
        }

        // Made only while the line is open. (Qt 6.4's qmllint does not follow
        // ids into delegates.)
        // qmllint disable unqualified
        Repeater {
            model: tile.expanded ? 1 : 0
            delegate: AlbumContent {
                width: tile.width
                columns: tile.columns
                tracks: tile.model.tracks
                trackStates: tile.model.trackStates
                goodies: tile.model.goodies
                goodieStates: tile.model.goodieStates
                cdCount: tile.model.cdCount
            }
        }
        // qmllint enable unqualified

        Rectangle {
            width: parent.width
            height: 1
            color: ThemeManager.colors.divider
        }
    }

    component CellText: AppText {
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        textStyle: ThemeManager.textStyles.title
        elide: Text.ElideRight
    }
}
