import QtQuick
import QtQuick.Dialogs
import Zembra

// The window's folder picker: opens when C++ asks the picker for a folder
// and hands back the user's choice. One for the whole window; every screen
// reaches it through the platform's file chooser.
Item {
    id: layer

    required property QmlFolderPicker picker

    Connections {
        target: layer.picker
        function onRequested() {
            dialog.currentFolder = layer.picker.initialFolder
            dialog.open()
        }
    }

    Component.onCompleted: picker.attachLayer()
    Component.onDestruction: picker.detachLayer()

    FolderDialog {
        id: dialog
        objectName: "folderPickerDialog"
        title: layer.picker.title
        // The window is not known yet when the dialog is made.
        parentWindow: layer.Window.window
        onAccepted: layer.picker.accept(dialog.selectedFolder)
        onRejected: layer.picker.reject()
    }
}
