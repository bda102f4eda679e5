import QtQuick
import QtQuick.Controls.Basic
import Zembra

// A list of album lines: lines grow in and shrink out (their `reveal` goes
// from 0 to 1), the others slide into place.
ListView {
    id: list

    clip: true
    Accessible.role: Accessible.List
    ScrollBar.vertical: ScrollBar { }
    MouseScrollBehavior { flickable: list }

    add: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 500; easing.type: Easing.OutCubic }
        NumberAnimation { property: "reveal"; from: 0; to: 1; duration: 500; easing.type: Easing.OutCubic }
    }
    remove: Transition {
        NumberAnimation { property: "opacity"; to: 0; duration: 500; easing.type: Easing.OutCubic }
        NumberAnimation { property: "reveal"; to: 0; duration: 500; easing.type: Easing.OutCubic }
    }
    displaced: Transition {
        NumberAnimation { property: "y"; duration: 500; easing.type: Easing.OutCubic }
    }
}
