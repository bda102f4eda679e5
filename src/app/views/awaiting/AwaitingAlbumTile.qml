import QtQuick
import QtQuick.Controls.Basic
import Zembra

// One waiting album: cover, title and artist, the number of tracks to
// download, the format selector, the quality and a remove button; opened,
// its tracks and extras, or its CDs, each removable.
Item {
    id: tile

    required property var model
    required property int index
    required property AwaitingController controller
    readonly property AwaitingColumns columns: lineColumns
    property bool expanded: false
    // 0 to 1 while the line comes in or goes.
    property real reveal: 1

    signal toggled()

    readonly property string albumId: tile.model.id
    readonly property var tracks: tile.model.tracks
    readonly property var goodies: tile.model.goodies
    readonly property int cdCount: tile.model.cdCount
    // CD numbers with at least one track.
    readonly property var cds: {
        const found = []
        for (let n = 1; n <= tile.cdCount; ++n) {
            if (tile.tracks.some(t => t.trackDisc === n))
                found.push(n)
        }
        return found
    }

    objectName: "awaitingAlbum_" + tile.albumId
    height: Math.round(body.implicitHeight * tile.reveal)
    clip: tile.reveal < 1

    Accessible.role: Accessible.ListItem
    Accessible.name: tile.model.title

    AwaitingColumns {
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

            Rectangle {
                anchors.fill: parent
                color: rowHover.hovered ? ThemeManager.colors.pathArea : "transparent"
            }
            HoverHandler {
                id: rowHover
            }
            TapHandler {
                onTapped: tile.toggled()
            }

            Row {
                x: tile.columns.padding
                height: parent.height

                IconButton {
                    objectName: "albumChevron"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    glyph: tile.expanded ? "expand_less" : "expand_more"
                    text: tile.expanded
                          //% "Hide details"
                          ? qsTrId("a11y_collapse")
                          //% "Show details"
                          : qsTrId("a11y_expand")
                    showsToolTip: false
                    onClicked: tile.toggled()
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
                    background: rowHover.hovered ? ThemeManager.colors.pathArea : ThemeManager.colors.background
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
                AppText {
                    objectName: "albumTrackCount"
                    anchors.verticalCenter: parent.verticalCenter
                    width: tile.columns.tracksWidth
                    textStyle: ThemeManager.textStyles.title
                    // The tracks that will be downloaded.
                    text: tile.tracks.length
                }
                FormatSelector {
                    objectName: "formatSelector"
                    anchors.verticalCenter: parent.verticalCenter
                    width: tile.columns.formatWidth - 16
                    controller: tile.controller
                    albumId: tile.albumId
                    format: tile.model.format ?? ""
                    isHiRes: tile.model.isHiRes
                }
                Item {
                    width: 16
                    height: 1
                }
                AppText {
                    objectName: "albumQuality"
                    anchors.verticalCenter: parent.verticalCenter
                    width: tile.columns.qualityWidth
                    textStyle: ThemeManager.textStyles.title
                    elide: Text.ElideRight
                    text: tile.model.quality
                }
                IconButton {
                    objectName: "removeAlbum"
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "close"
                    //% "Remove"
                    text: qsTrId("a11y_remove") + " " + tile.model.title
                    onClicked: tile.controller.removeProduct(tile.albumId)
                }
            }
        }

        // Made only while the line is open. (Qt 6.4's qmllint does not follow
        // ids into delegates.)
        // qmllint disable unqualified
        Repeater {
            model: tile.expanded ? 1 : 0
            delegate: Column {
                width: tile.width

                // One CD: its tracks and extras.
                Repeater {
                    model: tile.cdCount < 2 ? tile.tracks : []
                    delegate: RemovableRow {
                        required property var modelData
                        objectName: "trackRow_" + modelData.trackId
                        width: tile.width
                        columns: tile.columns
                        leading: modelData.trackNumber
                        label: modelData.trackTitle
                        removeName: qsTrId("a11y_remove") + " " + modelData.trackTitle
                        onRemove: tile.controller.removeTrack(tile.albumId, modelData.trackId)
                    }
                }
                Repeater {
                    model: tile.cdCount < 2 ? tile.goodies : []
                    delegate: RemovableRow {
                        required property var modelData
                        required property int index
                        objectName: "goodieRow_" + index
                        width: tile.width
                        columns: tile.columns
                        glyph: "goodie"
                        label: modelData.description.length > 0 ? modelData.description : modelData.name
                        removeName: qsTrId("a11y_remove") + " " + label
                        onRemove: tile.controller.removeGoodie(tile.albumId, index)
                    }
                }

                // Several CDs: a group per CD that has tracks.
                Repeater {
                    model: tile.cdCount >= 2 ? tile.cds : []
                    delegate: Column {
                        id: cdGroup
                        required property int modelData
                        property bool open: true
                        readonly property var cdTracks: tile.tracks.filter(t => t.trackDisc === cdGroup.modelData)
                        objectName: "cdGroup_" + modelData
                        width: tile.width

                        Item {
                            width: parent.width
                            height: 44
                            Rectangle {
                                anchors.fill: parent
                                color: ThemeManager.colors.albumContent
                            }
                            TapHandler {
                                onTapped: cdGroup.open = !cdGroup.open
                            }
                            Row {
                                x: tile.columns.padding + 40
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                IconButton {
                                    anchors.verticalCenter: parent.verticalCenter
                                    glyph: cdGroup.open ? "expand_less" : "expand_more"
                                    text: cdGroup.open ? qsTrId("a11y_collapse") : qsTrId("a11y_expand")
                                    showsToolTip: false
                                    onClicked: cdGroup.open = !cdGroup.open
                                }
                                AppText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    textStyle: ThemeManager.textStyles.label
                                    text: "CD " + cdGroup.modelData
                                }
                            }
                            IconButton {
                                objectName: "removeCd"
                                anchors.right: parent.right
                                anchors.rightMargin: tile.columns.padding
                                anchors.verticalCenter: parent.verticalCenter
                                glyph: "close"
                                text: qsTrId("a11y_remove") + " CD " + cdGroup.modelData
                                onClicked: tile.controller.removeCd(tile.albumId, cdGroup.modelData)
                            }
                        }
                        Repeater {
                            model: cdGroup.open ? cdGroup.cdTracks : []
                            delegate: RemovableRow {
                                required property var modelData
                                objectName: "trackRow_" + modelData.trackId
                                width: tile.width
                                columns: tile.columns
                                leading: modelData.trackNumber
                                label: modelData.trackTitle
                                removeName: qsTrId("a11y_remove") + " " + modelData.trackTitle
                                onRemove: tile.controller.removeTrack(tile.albumId, modelData.trackId)
                            }
                        }
                    }
                }
            }
        }

        // qmllint enable unqualified

        Rectangle {
            width: parent.width
            height: 1
            color: ThemeManager.colors.divider
        }
    }
}
