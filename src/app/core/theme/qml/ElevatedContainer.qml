import QtQuick
import Zembra

// A raised box around one child, on the theme's background colour, with
// rounded corners and a soft grey shadow. It takes the size of its child
// plus the padding.
Item {
    id: root

    property real padding: 20
    property real radius: 14
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding

    // The shadow: rings of fading grey around the box, a little lower than it.
    readonly property var shadowRings: {
        const rings = []
        for (let i = 1; i <= 8; ++i)
            rings.push({ spread: i, radius: radius + i, alpha: 0.028 * (9 - i) / 8 })
        return rings
    }

    Repeater {
        model: root.shadowRings
        Rectangle {
            required property var modelData
            anchors.fill: parent
            anchors.margins: -modelData.spread
            anchors.topMargin: -modelData.spread + 3
            anchors.bottomMargin: -modelData.spread - 3
            radius: modelData.radius
            color: Qt.rgba(0, 0, 0, modelData.alpha)
        }
    }

    Rectangle {
        id: face
        objectName: "elevatedFace"
        anchors.fill: parent
        radius: root.radius
        color: ThemeManager.colors.background
        border.width: ThemeManager.isDark ? 1 : 0
        border.color: ThemeManager.colors.border
    }

    Item {
        id: holder
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        height: root.height - 2 * root.padding
    }
}
