import QtQuick
import Zembra

// Pressing here and moving the pointer moves the window; a double click
// maximises or restores it. pressFilter, when set, decides by the press's
// window position (x, window width) whether the press moves the window;
// refused presses go to what lies below.
MouseArea {
    id: area

    property var pressFilter: null

    WindowChrome {
        id: chrome
        window: area.Window.window
    }

    function _accepts(mouse) {
        if (!area.pressFilter)
            return true
        const inWindow = area.mapToItem(null, mouse.x, mouse.y)
        return area.pressFilter(inWindow.x, area.Window.width)
    }

    acceptedButtons: Qt.LeftButton
    onPressed: (mouse) => {
        if (!area._accepts(mouse)) {
            mouse.accepted = false
            return
        }
        chrome.startMove(area.mapToGlobal(mouse.x, mouse.y))
    }
    onPositionChanged: (mouse) => chrome.moveTo(area.mapToGlobal(mouse.x, mouse.y))
    onReleased: chrome.finish()
    onCanceled: chrome.finish()
    onDoubleClicked: (mouse) => {
        if (area._accepts(mouse))
            chrome.toggleMaximized()
    }
}
