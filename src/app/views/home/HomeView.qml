import QtQuick
import Zembra

// The home shell, which frames the working pages.
Rectangle {
    id: view
    objectName: "homeView"

    required property HomeController controller

    color: ThemeManager.colors.pageBackground

    // The app bar's place: it moves the window until the shell has its app bar.
    WindowDragArea {
        objectName: "homeDragArea"
        anchors.left: parent.left
        anchors.right: windowButtons.left
        anchors.top: parent.top
        height: 100
    }

    WindowButtons {
        id: windowButtons
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
    }
}
