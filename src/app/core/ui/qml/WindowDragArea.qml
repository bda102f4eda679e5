import QtQuick
import Zembra

// Pressing here and moving the pointer moves the window; a double click
// maximises or restores it.
MouseArea {
    id: area


    WindowChrome {
        id: chrome
        window: area.Window.window
    }

    acceptedButtons: Qt.LeftButton
    onPressed: (mouse) => chrome.startMove(area.mapToGlobal(mouse.x, mouse.y))
    onPositionChanged: (mouse) => chrome.moveTo(area.mapToGlobal(mouse.x, mouse.y))
    onReleased: chrome.finish()
    onCanceled: chrome.finish()
    onDoubleClicked: chrome.toggleMaximized()
}
