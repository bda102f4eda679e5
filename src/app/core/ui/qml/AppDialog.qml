import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Layouts
import Zembra

// One modal dialog. It reports what the user does (a button, Enter, a click
// outside, Escape) to its request, which decides whether it closes.
Dialog {
    id: popup

    required property DialogRequest request

    readonly property bool isError: request.kind === DialogRequest.DownloadingError
                                    || request.kind === DialogRequest.ConnectionError
                                    || request.kind === DialogRequest.FolderNotWritable
                                    || request.kind === DialogRequest.LinksUnavailable
    readonly property bool isClearQueue: request.kind === DialogRequest.ClearQueue
    readonly property bool isQuit: request.kind === DialogRequest.QuitWhileDownloading
    // The title names the dialog for assistive technologies; the dialog draws
    // it itself below (no header).
    title: {
        switch (request.kind) {
        case DialogRequest.DownloadingError:
            //% "Download error"
            return qsTrId("download_error")
        case DialogRequest.ConnectionError:
            //% "Connection error"
            return qsTrId("error_connect_title")
        case DialogRequest.FolderNotWritable:
            //% "Folder not writable"
            return qsTrId("dialog_folder_not_writable_title")
        case DialogRequest.ClearQueue:
            //% "Do you want to clear the queue ?"
            return qsTrId("dialog_clear_queue_title")
        case DialogRequest.DiskSpace:
            //% "Error"
            return qsTrId("state_error")
        case DialogRequest.LinksUnavailable:
            //% "Links cannot be received"
            return qsTrId("dialog_links_unavailable_title")
        case DialogRequest.QuitWhileDownloading:
            //% "Quit while downloading?"
            return qsTrId("dialog_quit_downloading_title")
        default:
            //% "New update available !"
            return qsTrId("dialog_new_update_title")
        }
    }
    readonly property string message: {
        switch (request.kind) {
        case DialogRequest.DownloadingError:
            //% "Download of the product data failed"
            return qsTrId("download_error_text")
        case DialogRequest.ConnectionError:
            //% "Unable to connect to the server, please check your internet connection and retry."
            return qsTrId("error_connect_desc")
        case DialogRequest.FolderNotWritable:
            //% "The folder \"%1\" cannot be written. Please choose another download folder."
            return qsTrId("dialog_folder_not_writable_desc").arg(request.folder)
        case DialogRequest.ClearQueue:
            //% "All albums will be removed from the download queue. Files already downloaded stay on your disk."
            return qsTrId("dialog_clear_queue_desc")
        case DialogRequest.DiskSpace:
            //% "Disk space is insufficient for this download."
            return qsTrId("notenoughdiskspace")
        case DialogRequest.LinksUnavailable:
            //% "Purchase links opened while Zembra Downloader runs cannot reach it. Quit the application and start it again to receive them."
            return qsTrId("dialog_links_unavailable_desc")
        case DialogRequest.QuitWhileDownloading:
            //% "The downloads under way stop now. They resume where they left off the next time you start Zembra Downloader."
            return qsTrId("dialog_quit_downloading_desc")
        default:
            //% "A new version of the application is available. To take advantage of our new features, please click on \"OK\" and wait for the application to restart."
            return qsTrId("dialog_new_update_desc")
        }
    }
    // The confirming button's text.
    readonly property string confirmText: {
        switch (request.kind) {
        case DialogRequest.ClearQueue:
            //% "Clear the queue"
            return qsTrId("btn_clear_queue")
        case DialogRequest.QuitWhileDownloading:
            //% "Quit"
            return qsTrId("btn_quit")
        case DialogRequest.DiskSpace:
            return "Ok"
        case DialogRequest.Update:
            return "OK"
        default:
            //% "Ok"
            return qsTrId("ok")
        }
    }
    // The cancelling button's text.
    readonly property string cancelText: {
        if (popup.isQuit) {
            //% "Keep downloading"
            return qsTrId("btn_keep_downloading")
        }
        //% "Cancel"
        return qsTrId("btn_cancel")
    }
    readonly property bool hasCancel: request.kind === DialogRequest.ClearQueue || request.kind === DialogRequest.Update
                                      || request.kind === DialogRequest.QuitWhileDownloading

    objectName: "dialog"
    // Created in the dialog layer, which covers the window.
    anchors.centerIn: parent
    modal: true
    dim: true
    focus: true
    padding: ThemeManager.sizes.spacingBlock
    closePolicy: request.closesOnOutsideClick && !request.busy ? (Popup.CloseOnPressOutside | Popup.CloseOnEscape)
                                                             : Popup.NoAutoClose

    header: null
    footer: null

    Component.onCompleted: open()

    onClosed: {
        // Closed by a click outside or Escape, which the request allowed.
        if (request.isOpen)
            request.dismiss()
        request.release(popup)
        popup.destroy()
    }

    Connections {
        target: popup.request
        function onIsOpenChanged() {
            if (!popup.request.isOpen)
                popup.close()
        }
    }

    background: Rectangle {
        color: ThemeManager.colors.pageBackground
        radius: ThemeManager.sizes.radiusCard
        border.color: ThemeManager.colors.border
    }

    Overlay.modal: Rectangle {
        color: ThemeManager.colors.scrim
    }

    FocusScope {
        id: content
        implicitWidth: ThemeManager.sizes.dialogWidth
        implicitHeight: column.implicitHeight
        focus: true

        Keys.onReturnPressed: (event) => content.confirmFromKeyboard(event)
        Keys.onEnterPressed: (event) => content.confirmFromKeyboard(event)

        // Enter presses the focused button, or confirms.
        function confirmFromKeyboard(event) {
            event.accepted = true
            popup.request.answer(!cancelButton.activeFocus)
        }

        ColumnLayout {
            id: column
            width: parent.width
            spacing: ThemeManager.sizes.spacingList

            AppText {
                objectName: "dialogTitle"
                visible: !popup.isClearQueue
                Layout.fillWidth: true
                text: popup.title
                wrapMode: Text.WordWrap
                textStyle: ThemeManager.textStyles.windowTitle
            }

            Rectangle {
                objectName: "dialogIcon"
                visible: popup.isError || popup.isClearQueue
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: ThemeManager.sizes.dialogIconSize
                implicitHeight: ThemeManager.sizes.dialogIconSize
                radius: ThemeManager.sizes.radiusControl
                color: "transparent"
                border.color: ThemeManager.colors.standardRed
                border.width: 2
                Accessible.ignored: true
                AppIcon {
                    anchors.centerIn: parent
                    glyph: popup.isClearQueue ? "delete_forever" : "close"
                    color: ThemeManager.colors.standardRed
                }
            }

            AppText {
                objectName: "dialogTitle"
                visible: popup.isClearQueue
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: popup.title
                wrapMode: Text.WordWrap
                textStyle: ThemeManager.textStyles.windowTitle
            }

            AppText {
                objectName: "dialogMessage"
                Layout.fillWidth: true
                horizontalAlignment: popup.isClearQueue ? Text.AlignHCenter : Text.AlignLeft
                text: popup.message
                wrapMode: Text.Wrap
                textStyle: ThemeManager.textStyles.windowSubTitle
            }

            Loading {
                objectName: "dialogBusy"
                visible: popup.request.busy
                Accessible.ignored: !visible
                Layout.alignment: Qt.AlignHCenter
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: ThemeManager.sizes.spacingLarge

                Item { Layout.fillWidth: !popup.isClearQueue }

                AppButton {
                    id: cancelButton
                    objectName: "dialogCancel"
                    outlined: true
                    visible: popup.hasCancel
                    Accessible.ignored: !visible
                    enabled: !popup.request.busy
                    Layout.fillWidth: popup.isClearQueue
                    Layout.preferredWidth: popup.isClearQueue ? 1 : implicitWidth
                    Layout.minimumWidth: implicitWidth
                    text: popup.cancelText
                    onClicked: popup.request.answer(false)
                }

                AppButton {
                    id: confirmButton
                    objectName: "dialogConfirm"
                    enabled: !popup.request.busy
                    focus: true
                    glyph: popup.isClearQueue ? "delete_forever" : ""
                    Layout.fillWidth: popup.isClearQueue
                    Layout.preferredWidth: popup.isClearQueue ? 1 : Math.max(implicitWidth, 120)
                    Layout.minimumWidth: implicitWidth
                    text: popup.confirmText
                    onClicked: popup.request.answer(true)
                }
            }
        }
    }
}
