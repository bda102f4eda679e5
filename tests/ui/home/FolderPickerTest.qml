import QtQuick
import Zembra

// The window's folder picker alone, as the application's root hosts it
// (the window's palette following the theme).
Item {
    id: root
    required property QmlFolderPicker picker
    readonly property QtObject hostWindow: root.Window.window
    onHostWindowChanged: ThemeManager.followTheme(root.hostWindow)
    width: 1200
    height: 800

    FolderPicker {
        anchors.fill: parent
        picker: root.picker
    }
}
