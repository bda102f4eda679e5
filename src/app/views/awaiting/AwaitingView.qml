import QtQuick
import Zembra

// The review of the albums that wait to enter the download queue: a
// pop-in over the veil of the home shell, with the destination folder, the
// albums with their format, tracks, CDs and extras, and "Add to queue".
Item {
    id: view
    objectName: "awaitingView"

    required property AwaitingController controller

    // Album lines the user opened, by album id: the list may rebuild a line.
    property var expandedIds: ({})

    function isExpanded(id) {
        return view.expandedIds[id] === true
    }
    function setExpanded(id, expanded) {
        const next = Object.assign({}, view.expandedIds)
        next[id] = expanded
        view.expandedIds = next
    }

    // One stray Escape must not drop the review: the close button leaves it.
    Keys.onEscapePressed: (event) => event.accepted = true

    Rectangle {
        id: panel
        objectName: "awaitingPanel"
        anchors.fill: parent
        anchors.margins: ThemeManager.sizes.pageMargin
        radius: ThemeManager.sizes.radiusPanel
        color: ThemeManager.colors.background
        border.width: ThemeManager.isDark ? 1 : 0
        border.color: ThemeManager.colors.border
        // Clicks on the panel stay on it (the veil below moves the window).
        MouseArea {
            anchors.fill: parent
        }

        IconButton {
            objectName: "awaitingClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: ThemeManager.sizes.spacingXLarge
            glyph: "close"
            //% "Close"
            text: qsTrId("a11y_window_close")
            onClicked: view.controller.clearAwaitingQueue()
        }

        Column {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: ThemeManager.sizes.pageMargin
            anchors.rightMargin: ThemeManager.sizes.pageMargin + ThemeManager.sizes.spacingSection
            anchors.topMargin: ThemeManager.sizes.spacingHeader
            spacing: ThemeManager.sizes.spacingSmall

            AppText {
                objectName: "awaitingTitle"
                width: parent.width
                textStyle: ThemeManager.textStyles.windowTitle
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
                //% "Add content to download"
                text: qsTrId("add_download")
            }
            AppText {
                width: parent.width
                textStyle: ThemeManager.textStyles.windowSubTitle
                wrapMode: Text.Wrap
                //% "Choose the format and destination folder, then add your downloads to the queue."
                text: qsTrId("subtitle_add_download")
            }
        }

        // The folder row.
        Row {
            id: folderRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.leftMargin: ThemeManager.sizes.pageMargin
            anchors.rightMargin: ThemeManager.sizes.pageMargin
            anchors.topMargin: ThemeManager.sizes.spacingSection
            spacing: ThemeManager.sizes.spacingXLarge
            height: ThemeManager.sizes.rowHeight

            AppText {
                id: folderLabel
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 220)
                textStyle: ThemeManager.textStyles.label
                elide: Text.ElideRight
                //% "Download folder"
                text: qsTrId("home_pref_folder")
            }
            FolderField {
                id: folderField
                objectName: "folderField"
                width: folderRow.width - folderLabel.width - folderRow.spacing
                height: parent.height
                path: view.controller.destinationFolder
                endPadding: ThemeManager.sizes.spacingXSmall
                textGap: ThemeManager.sizes.spacingLarge
                textObjectName: "folderPath"
                buttonObjectName: "browseButton"
                toolTipObjectName: "folderToolTip"
                buttonHeight: ThemeManager.sizes.controlHeight
                //% "BROWSE"
                buttonText: qsTrId("btn_browse").toUpperCase()
                onBrowseRequested: view.controller.browse()
            }
        }

        // The product list.
        Rectangle {
            id: listFrame
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: folderRow.bottom
            anchors.bottom: footer.top
            anchors.leftMargin: ThemeManager.sizes.pageMargin
            anchors.rightMargin: ThemeManager.sizes.pageMargin
            anchors.topMargin: ThemeManager.sizes.spacingSection
            anchors.bottomMargin: ThemeManager.sizes.spacingXLarge
            radius: ThemeManager.sizes.radiusList
            color: ThemeManager.colors.background
            border.width: 1
            border.color: ThemeManager.colors.border
            clip: true

            AwaitingHeader {
                id: listHeader
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: ThemeManager.sizes.rowHeight
            }
            Rectangle {
                anchors.top: listHeader.bottom
                width: parent.width
                height: ThemeManager.sizes.hairline
                color: ThemeManager.colors.divider
            }

            AlbumListView {
                id: albumList
                objectName: "awaitingList"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: listHeader.bottom
                anchors.bottom: parent.bottom
                anchors.topMargin: ThemeManager.sizes.hairline
                // Inside the frame's line: the rows and the covers' corner
                // rings must not paint over it.
                anchors.leftMargin: listFrame.border.width
                anchors.rightMargin: listFrame.border.width
                anchors.bottomMargin: listFrame.border.width
                model: view.controller.albums
                reuseItems: false
                //% "Add content to download"
                Accessible.name: qsTrId("add_download")

                // Qt 6.4's qmllint does not follow ids into delegates.
                // qmllint disable unqualified
                delegate: AwaitingAlbumTile {
                    id: tile
                    width: albumList.width
                    controller: view.controller
                    expanded: view.isExpanded(tile.albumId)
                    onToggled: view.setExpanded(tile.albumId, !tile.expanded)
                }
                // qmllint enable unqualified
            }
        }

        Column {
            id: footer
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: ThemeManager.sizes.pageMargin
            anchors.rightMargin: ThemeManager.sizes.pageMargin
            anchors.bottomMargin: ThemeManager.sizes.spacingBlock
            spacing: ThemeManager.sizes.spacingLarge

            AppText {
                objectName: "firstLaunchMessage"
                visible: view.controller.isFirstLaunch
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textStyle: ThemeManager.textStyles.title
                pixelSize: 16
                color: ThemeManager.colors.badge
                //% "Please choose an audio format in order to continue"
                text: qsTrId("first_launch_select_audio_format_message")
            }
            AppButton {
                objectName: "addToQueueButton"
                anchors.horizontalCenter: parent.horizontalCenter
                // 250 pixels at most, unless its text needs more (longer languages).
                width: Math.min(parent.width, Math.max(implicitWidth, 200))
                glyph: "playlist_add"
                enabled: view.controller.canAddToQueue
                //% "Add to queue"
                text: qsTrId("btn_add_to_queue")
                onClicked: view.controller.pressAddToQueue()
            }
        }
    }
}
