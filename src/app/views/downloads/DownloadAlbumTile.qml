import QtQuick
import Zembra

// One album of the queue: cover, title and artist, format, quality, size,
// state, and the open-folder or retry button; a slim bar of its bytes while
// it downloads; opened, its tracks and extras, or its CDs, with their states.
AlbumLine {
    id: tile

    required property DownloadsController controller
    readonly property DownloadsColumns queueColumns: DownloadsColumns {
        width: tile.width
    }

    readonly property string albumId: tile.model.id
    readonly property int albumState: tile.model.currentState
    readonly property real bytesTotal: tile.model.bytesTotal ?? 0
    readonly property bool showsProgress: tile.bytesTotal > 0 && tile.albumState !== Product.ProductState.idle
                                          && tile.albumState !== Product.ProductState.finished
                                          && tile.albumState !== Product.ProductState.error
                                          && tile.albumState !== Product.ProductState.canceled

    objectName: "queueAlbum_" + tile.albumId
    columns: tile.queueColumns
    expanded: tile.model.isExpanded
    title: tile.model.title
    artist: tile.model.artist ?? ""
    cover: tile.model.cover ?? ""
    onToggle: tile.controller.setExpanded(tile.albumId, !tile.expanded)

    Accessible.role: Accessible.ListItem
    Accessible.name: tile.model.title
    Accessible.description: tile.model.artist ?? ""

    CellText {
        objectName: "albumFormat"
        width: tile.queueColumns.formatWidth
        text: tile.model.format ?? ""
    }
    CellText {
        width: tile.queueColumns.qualityWidth
        text: tile.model.quality
    }
    CellText {
        objectName: "albumSize"
        width: tile.queueColumns.sizeWidth
        text: tile.model.sizeText
    }
    StateLabel {
        objectName: "albumState"
        anchors.verticalCenter: parent.verticalCenter
        width: tile.queueColumns.statusWidth
        productState: tile.albumState
        storeWait: tile.model.storeWait ?? ""
    }
    Item {
        width: tile.queueColumns.actionWidth
        height: parent.height
        IconButton {
            objectName: "openFolderButton"
            visible: tile.albumState === Product.ProductState.finished
            anchors.centerIn: parent
            width: ThemeManager.sizes.buttonRound
            height: ThemeManager.sizes.buttonRound
            glyph: "folder_open"
            //% "Open folder"
            text: qsTrId("a11y_open_folder")
            onClicked: tile.controller.pressOpenFolder(tile.albumId)
        }
        IconButton {
            objectName: "retryButton"
            visible: tile.albumState === Product.ProductState.error
            anchors.centerIn: parent
            width: ThemeManager.sizes.buttonRound
            height: ThemeManager.sizes.buttonRound
            glyph: "refresh"
            ink: ThemeManager.colors.retryIcon
            face: ThemeManager.colors.btnRetry
            frame: ThemeManager.colors.standardRed
            //% "Retry"
            text: qsTrId("a11y_retry")
            onClicked: tile.controller.retryAlbum(tile.albumId)
        }
    }

    // How far the album's downloads are.
    rowOverlay: Rectangle {
        objectName: "albumProgress"
        visible: tile.showsProgress
        x: tile.queueColumns.padding + tile.queueColumns.leadWidth
        anchors.bottom: parent.bottom
        anchors.bottomMargin: ThemeManager.sizes.spacingMedium
        width: tile.queueColumns.beforeSizeWidth + tile.queueColumns.sizeWidth
        height: ThemeManager.sizes.progressHeight
        radius: height / 2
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

    // Qt 6.4's qmllint does not follow ids into components.
    // qmllint disable unqualified
    content: AlbumContent {
        columns: tile.queueColumns
        tracks: tile.model.tracks
        trackStates: tile.model.trackStates
        goodies: tile.model.goodies
        goodieStates: tile.model.goodieStates
        cdCount: tile.model.cdCount
    }
    // qmllint enable unqualified

    component CellText: AppText {
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        textStyle: ThemeManager.textStyles.title
        elide: Text.ElideRight
    }
}
