import QtQuick
import Zembra

// The download queue: every album of the download list with its state, and
// the status bar with the controls of the whole queue.
Rectangle {
    id: view
    objectName: "downloadsView"

    required property DownloadsController controller

    color: ThemeManager.colors.pageBackground

    Item {
        id: listArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: statusBar.top

        // An empty queue: the two texts in a frame, no header.
        Rectangle {
            objectName: "emptyQueue"
            visible: view.controller.isEmpty
            anchors.fill: parent
            anchors.margins: ThemeManager.sizes.spacingSection
            radius: ThemeManager.sizes.radiusCard
            color: ThemeManager.colors.background
            border.width: 1
            border.color: ThemeManager.colors.border
            Column {
                anchors.centerIn: parent
                width: parent.width - 80
                spacing: ThemeManager.sizes.spacingRegular
                AppText {
                    objectName: "emptyTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textStyle: ThemeManager.textStyles.emptyTitle
                    //% "Your download queue is empty."
                    text: qsTrId("home_grid_empty_no_dl")
                }
                AppText {
                    objectName: "emptySubtitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textStyle: ThemeManager.textStyles.emptySubtitle
                    //% "Please go back to our Shop or Application to select content to download."
                    text: qsTrId("home_grid_empty_go_to_shop")
                }
            }
        }

        DownloadsHeader {
            id: queueHeader
            objectName: "queueHeader"
            visible: !view.controller.isEmpty
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: ThemeManager.sizes.queueHeaderHeight
            onSortRequested: view.controller.sortByTitle()
        }
        Rectangle {
            visible: queueHeader.visible
            anchors.bottom: queueHeader.bottom
            width: queueHeader.width
            height: ThemeManager.sizes.hairline
            color: ThemeManager.colors.divider
        }

        AlbumListView {
            id: albumList
            objectName: "queueList"
            visible: !view.controller.isEmpty
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: queueHeader.bottom
            anchors.bottom: parent.bottom
            model: view.controller.albums
            // Delegates only for the rows on the screen, and a little beyond.
            cacheBuffer: 200
            //% "Download Queue"
            Accessible.name: qsTrId("home_dl_queue_title")

            // Qt 6.4's qmllint does not follow ids into delegates.
            // qmllint disable unqualified
            delegate: DownloadAlbumTile {
                width: albumList.width
                controller: view.controller
            }
            // qmllint enable unqualified
        }
    }

    QueueStatusBar {
        id: statusBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        controller: view.controller
    }
}
