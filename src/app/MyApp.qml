import QtQuick
import Zembra

// The root of the screens: the top-level routes, from "/splash" to "/home",
// the dialogs over them, and the frameless window's borders.
Item {
    id: root
    objectName: "myApp"

    required property MyAppState appState
    // The stock controls (the folder chooser's) draw with the window's palette.
    readonly property QtObject hostWindow: root.Window.window
    onHostWindowChanged: ThemeManager.followTheme(root.hostWindow)

    RouteStack {
        objectName: "appRoutes"
        anchors.fill: parent
        navigator: root.appState.navigator
    }

    WindowResizeHandles {
        anchors.fill: parent
    }

    FolderPicker {
        anchors.fill: parent
        picker: root.appState.folderPicker
    }

    DialogLayer {
        anchors.fill: parent
        dialogs: root.appState.dialogs
    }

    // Ctrl+Q on every screen. Qt Quick matches it itself, so it works under
    // any application object; an open dialog keeps the keyboard. Ctrl is
    // Command on macOS.
    Shortcut {
        sequences: ["Ctrl+Q"]
        onActivated: root.appState.requestQuit()
    }
}
