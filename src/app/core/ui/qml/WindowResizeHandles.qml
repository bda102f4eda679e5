import QtQuick
import Zembra

// The frameless window's borders: pressing near an edge or a corner and
// moving the pointer resizes the window. Not while it is maximised.
Item {
    id: handles

    property int grip: 6

    visible: !windowChrome.maximized

    WindowChrome {
        id: windowChrome
        window: handles.Window.window
    }

    component Handle: MouseArea {
        id: handle
        property int edges
        property WindowChrome chrome
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onPressed: (mouse) => handle.chrome.startResize(handle.edges, handle.mapToGlobal(mouse.x, mouse.y))
        onPositionChanged: (mouse) => {
            if (handle.pressed)
                handle.chrome.resizeTo(handle.mapToGlobal(mouse.x, mouse.y))
        }
        onReleased: handle.chrome.finish()
        onCanceled: handle.chrome.finish()
    }

    Handle {
        chrome: windowChrome
        objectName: "resizeLeft"
        edges: Qt.LeftEdge
        cursorShape: Qt.SizeHorCursor
        x: 0; y: handles.grip; width: handles.grip; height: handles.height - 2 * handles.grip
    }
    Handle {
        chrome: windowChrome
        objectName: "resizeRight"
        edges: Qt.RightEdge
        cursorShape: Qt.SizeHorCursor
        x: handles.width - handles.grip; y: handles.grip; width: handles.grip; height: handles.height - 2 * handles.grip
    }
    Handle {
        chrome: windowChrome
        objectName: "resizeTop"
        edges: Qt.TopEdge
        cursorShape: Qt.SizeVerCursor
        x: handles.grip; y: 0; width: handles.width - 2 * handles.grip; height: handles.grip
    }
    Handle {
        chrome: windowChrome
        objectName: "resizeBottom"
        edges: Qt.BottomEdge
        cursorShape: Qt.SizeVerCursor
        x: handles.grip; y: handles.height - handles.grip; width: handles.width - 2 * handles.grip; height: handles.grip
    }
    Handle {
        chrome: windowChrome
        objectName: "resizeTopLeft"
        edges: Qt.TopEdge | Qt.LeftEdge
        cursorShape: Qt.SizeFDiagCursor
        x: 0; y: 0; width: handles.grip * 2; height: handles.grip * 2
    }
    Handle {
        chrome: windowChrome
        objectName: "resizeTopRight"
        edges: Qt.TopEdge | Qt.RightEdge
        cursorShape: Qt.SizeBDiagCursor
        x: handles.width - 2 * handles.grip; y: 0; width: handles.grip * 2; height: handles.grip * 2
    }
    Handle {
        chrome: windowChrome
        objectName: "resizeBottomLeft"
        edges: Qt.BottomEdge | Qt.LeftEdge
        cursorShape: Qt.SizeBDiagCursor
        x: 0; y: handles.height - 2 * handles.grip; width: handles.grip * 2; height: handles.grip * 2
    }
    Handle {
        chrome: windowChrome
        objectName: "resizeBottomRight"
        edges: Qt.BottomEdge | Qt.RightEdge
        cursorShape: Qt.SizeFDiagCursor
        x: handles.width - 2 * handles.grip; y: handles.height - 2 * handles.grip; width: handles.grip * 2; height: handles.grip * 2
    }
}
