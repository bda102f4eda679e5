import QtQuick
import Zembra

// The window's chrome as a page uses it: a drag area in the app bar, the
// window buttons at its right end, and the borders.
Item {
    WindowDragArea {
        objectName: "dragArea"
        x: 100
        width: parent.width - 250
        height: 100
    }
    WindowButtons {
        anchors.right: parent.right
        anchors.top: parent.top
    }
    WindowResizeHandles {
        anchors.fill: parent
    }
}
