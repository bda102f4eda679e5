import QtQuick
import Zembra

// One waiting album: cover, title and artist, the number of tracks to
// download, the format selector, the quality and a remove button; opened,
// its tracks and extras, or its CDs, each removable.
AlbumLine {
    id: tile

    required property AwaitingController controller
    readonly property AwaitingColumns listColumns: AwaitingColumns {
        width: tile.width
    }

    signal toggled()

    readonly property string albumId: tile.model.id
    readonly property var tracks: tile.model.tracks
    readonly property var goodies: tile.model.goodies
    readonly property int cdCount: tile.model.cdCount
    // Every track is already in the folder in this format: not queued.
    readonly property bool alreadyDownloaded: tile.model.currentState === Product.ProductState.finished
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
    columns: tile.listColumns
    expanded: false
    title: tile.model.title
    artist: tile.model.artist ?? ""
    cover: tile.model.cover ?? ""
    rowBackground: tile.hovered ? ThemeManager.colors.pathArea : "transparent"
    coverBackground: tile.hovered ? ThemeManager.colors.pathArea : ThemeManager.colors.background
    onToggle: tile.toggled()

    Accessible.role: Accessible.ListItem
    Accessible.name: tile.model.title

    AppText {
        objectName: "albumTrackCount"
        anchors.verticalCenter: parent.verticalCenter
        width: tile.listColumns.tracksWidth
        textStyle: ThemeManager.textStyles.title
        // The tracks that will be downloaded.
        text: tile.tracks.length
    }
    FormatSelector {
        objectName: "formatSelector"
        anchors.verticalCenter: parent.verticalCenter
        width: tile.listColumns.formatWidth - 16
        controller: tile.controller
        albumId: tile.albumId
        format: tile.model.format ?? ""
        isHiRes: tile.model.isHiRes
    }
    Item {
        width: ThemeManager.sizes.spacingXLarge
        height: ThemeManager.sizes.hairline
    }
    AppText {
        objectName: "albumQuality"
        anchors.verticalCenter: parent.verticalCenter
        width: tile.listColumns.qualityWidth - (againButton.visible ? againButton.width : 0)
        textStyle: ThemeManager.textStyles.title
        elide: Text.ElideRight
        //% "Already downloaded"
        text: tile.alreadyDownloaded ? qsTrId("awaiting_already_downloaded") : tile.model.quality
    }
    IconButton {
        id: againButton
        objectName: "downloadAgain"
        anchors.verticalCenter: parent.verticalCenter
        visible: tile.alreadyDownloaded
        glyph: "refresh"
        //% "Download again"
        text: qsTrId("awaiting_download_again") + " " + tile.model.title
        onClicked: tile.controller.downloadAgain(tile.albumId)
    }
    IconButton {
        objectName: "removeAlbum"
        anchors.verticalCenter: parent.verticalCenter
        glyph: "close"
        //% "Remove"
        text: qsTrId("a11y_remove") + " " + tile.model.title
        onClicked: tile.controller.removeProduct(tile.albumId)
    }

    // Qt 6.4's qmllint does not follow ids into delegates.
    // qmllint disable unqualified
    content: Column {
        width: tile.width

        // One CD: its tracks and extras.
        Repeater {
            model: tile.cdCount < 2 ? tile.tracks : []
            delegate: trackLine
        }
        Repeater {
            model: tile.cdCount < 2 ? tile.goodies : []
            delegate: RemovableRow {
                required property var modelData
                required property int index
                objectName: "goodieRow_" + index
                width: tile.width
                columns: tile.listColumns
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
                readonly property var cdTracks: tile.tracks.filter(t => t.trackDisc === cdGroup.modelData)
                objectName: "cdGroup_" + modelData
                width: tile.width

                CdHeader {
                    id: cdHeader
                    width: parent.width
                    height: tile.listColumns.cdHeaderHeight
                    columns: tile.listColumns
                    number: cdGroup.modelData
                    removable: true
                    onRemoveRequested: tile.controller.removeCd(tile.albumId, cdGroup.modelData)
                }
                Repeater {
                    model: cdHeader.open ? cdGroup.cdTracks : []
                    delegate: trackLine
                }
            }
        }
    }
    // qmllint enable unqualified

    // A track of the opened album, which the user can take out.
    // qmllint disable unqualified
    Component {
        id: trackLine
        RemovableRow {
            required property var modelData
            objectName: "trackRow_" + modelData.trackId
            width: tile.width
            columns: tile.listColumns
            leading: modelData.trackNumber
            label: modelData.trackTitle
            removeName: qsTrId("a11y_remove") + " " + modelData.trackTitle
            onRemove: tile.controller.removeTrack(tile.albumId, modelData.trackId)
        }
    }
    // qmllint enable unqualified
}
