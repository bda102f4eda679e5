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
        onVisibleChanged: if (dialog.visible) layer.themePathBar()
    }

    // Qt's own chooser (where the desktop offers none) takes the window's
    // palette, but draws its path bar on a fixed white ground, where the dark
    // theme's light text would not show: that ground follows the theme too.
    function themePathBar() {
        const bar = layer.pathBarIn(layer.Window.contentItem)
        // The bar is Qt's own type, unknown to qmllint.
        // qmllint disable type property
        const ground = bar ? bar.background : null
        // qmllint enable type property
        if (ground)
            ground.color = Qt.binding(() => ThemeManager.colors.txtBoxBg)
    }
    function pathBarIn(item: Item) {
        if (!item)
            return null
        if ("upButton" in item && "textField" in item)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = layer.pathBarIn(item.children[i])
            if (found)
                return found
        }
        return null
    }
}
