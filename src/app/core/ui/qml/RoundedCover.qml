import QtQuick
import Zembra

// An album cover with rounded corners, on a known background colour (the
// corners are masked with it); an empty square while there is no cover.
Item {
    id: cover

    property string source
    property real radius: 8
    property color background: ThemeManager.colors.background

    implicitWidth: ThemeManager.sizes.coverSize
    implicitHeight: ThemeManager.sizes.coverSize

    Rectangle {
        anchors.fill: parent
        radius: cover.radius
        color: ThemeManager.colors.albumContent
        border.width: 1
        border.color: ThemeManager.colors.border
    }
    Image {
        id: image
        anchors.fill: parent
        source: cover.source
        sourceSize.width: cover.width * 2
        sourceSize.height: cover.height * 2
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        visible: status === Image.Ready
    }
    // The corners: a ring in the background colour whose inside is the
    // rounded square.
    Rectangle {
        visible: image.visible
        anchors.fill: parent
        anchors.margins: -ThemeManager.sizes.focusOutset
        radius: cover.radius + 4
        color: "transparent"
        border.width: 4
        border.color: cover.background
    }
}
