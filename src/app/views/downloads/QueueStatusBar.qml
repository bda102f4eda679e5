import QtQuick
import QtQuick.Controls.Basic
import Zembra

// The controls of the whole queue: simultaneous downloads, removal of the
// ended albums, clearing, and start / pause / resume with the overall speed
// and time left while anything downloads.
Rectangle {
    id: bar
    objectName: "queueStatusBar"

    required property DownloadsController controller

    height: ThemeManager.sizes.statusBarHeight
    color: ThemeManager.colors.bottomAppBar

    // Raised above the list: a soft shadow on its top edge.
    Rectangle {
        anchors.bottom: parent.top
        width: parent.width
        height: ThemeManager.sizes.shadowHeight
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, ThemeManager.isDark ? 0.35 : 0.08) }
        }
    }
    Rectangle {
        width: parent.width
        height: ThemeManager.sizes.hairline
        color: ThemeManager.colors.border
    }

    Row {
        id: left
        anchors.left: parent.left
        anchors.leftMargin: ThemeManager.sizes.spacingSection
        anchors.verticalCenter: parent.verticalCenter
        spacing: ThemeManager.sizes.spacingGroup

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: "play_for_work"
            color: ThemeManager.colors.btnIcon
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 150)
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            textStyle: ThemeManager.textStyles.subtitleFour
            //% "Simultaneous downloads"
            text: qsTrId("settings_download_concurrent_downloads")
        }
        NumberSelector {
            id: selector
            objectName: "simultaneousSelector"
            objectNamePrefix: "simultaneous_"
            anchors.verticalCenter: parent.verticalCenter
            //% "Simultaneous downloads"
            name: qsTrId("settings_download_concurrent_downloads")
            value: bar.controller.simultaneousDownloads
            onChosen: number => bar.controller.chooseSimultaneous(number)
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: ThemeManager.sizes.hairline
            height: ThemeManager.sizes.rowHeight
            color: ThemeManager.colors.divider
        }
    }

    Row {
        id: right
        anchors.left: left.right
        anchors.leftMargin: ThemeManager.sizes.spacingXLarge
        anchors.right: parent.right
        anchors.rightMargin: ThemeManager.sizes.spacingSection
        anchors.verticalCenter: parent.verticalCenter
        layoutDirection: Qt.RightToLeft
        spacing: ThemeManager.sizes.spacingLarge

        // The buttons share the room there is: short of room, the widest
        // ones narrow to a common width and their texts take two lines.
        readonly property real widest: {
            const widths = [mainButton.naturalWidth, clearQueueButton.naturalWidth,
                            removeFinishedButton.naturalWidth].sort((a, b) => a - b)
            let room = right.width - 2 * right.spacing
            for (let i = 0; i < widths.length; ++i) {
                const share = room / (widths.length - i)
                if (widths[i] > share) return Math.max(0, Math.floor(share))
                room -= widths[i]
            }
            return Number.POSITIVE_INFINITY
        }
        // A button's width: its natural one when it fits, else two even lines
        // within the common width, compact when even that is too wide.
        function widthOf(button: AppButton): real {
            if (button.naturalWidth <= right.widest)
                return button.naturalWidth
            return Math.min(right.widest, button.twoLineWidth(right.needsCompact(button)))
        }
        function needsCompact(button: AppButton): bool {
            return button.naturalWidth > right.widest && button.twoLineWidth(false) > right.widest
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: ThemeManager.sizes.spacingXSmall
            AppButton {
                id: mainButton
                objectName: "mainButton"
                width: right.widthOf(this)
                compact: right.needsCompact(this)
                glyph: bar.controller.downloadButton === DownloadsController.Pause ? "pause" : "play"
                text: bar.controller.downloadButton === DownloadsController.Resume
                      //% "Resume download"
                      ? qsTrId("btn_resume_download")
                      : bar.controller.downloadButton === DownloadsController.Pause
                        //% "Pause download"
                        ? qsTrId("btn_pause_download")
                        //% "Start download"
                        : qsTrId("btn_start_download")
                onClicked: bar.controller.pressMainButton()
            }
            // The overall speed and time left, under the button that pauses.
            AppText {
                objectName: "overallProgress"
                visible: bar.controller.progressText.length > 0
                width: mainButton.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                textStyle: ThemeManager.textStyles.subtitle
                text: bar.controller.progressText
            }
        }
        AppButton {
            id: clearQueueButton
            objectName: "clearQueueButton"
            anchors.verticalCenter: parent.verticalCenter
            width: right.widthOf(this)
            compact: right.needsCompact(this)
            outlined: true
            glyph: "delete_forever"
            enabled: bar.controller.canClearQueue
            //% "Clear the queue"
            text: qsTrId("btn_clear_queue")
            onClicked: bar.controller.pressClearQueue()
        }
        AppButton {
            id: removeFinishedButton
            objectName: "removeFinishedButton"
            anchors.verticalCenter: parent.verticalCenter
            width: right.widthOf(this)
            compact: right.needsCompact(this)
            outlined: true
            glyph: "remove_circle"
            enabled: bar.controller.canRemoveFinished
            //% "Empty downloaded content"
            text: qsTrId("btn_remove_finished")
            onClicked: bar.controller.pressRemoveFinished()
        }
    }
}
