import QtQuick
import Zembra

// A page of a test route: named after its controller.
Rectangle {
    required property BaseController controller

    objectName: "page-" + controller.objectName
    color: ThemeManager.colors.scaffoldBackground

    // Takes the keyboard focus when its route comes on top.
    Rectangle {
        objectName: "field-" + parent.objectName
        activeFocusOnTab: true
        width: 10
        height: 10
    }
}
