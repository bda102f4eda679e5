import QtQuick
import Zembra

// The window's folder picker alone, as the application's root hosts it.
Item {
    id: root
    required property QmlFolderPicker picker
    width: 1200
    height: 800

    FolderPicker {
        anchors.fill: parent
        picker: root.picker
    }
}
