import QtQuick

// The application's scroll behaviour for a list or any other Flickable:
//   ListView { id: list; MouseScrollBehavior { flickable: list } }
// Content can be dragged with touch, mouse and trackpad; it stops at its
// ends instead of overshooting; a mouse wheel moves it by even steps.
WheelHandler {
    id: handler

    required property Flickable flickable
    // Pixels per notch of a mouse wheel.
    property real step: 60

    parent: flickable
    target: null
    acceptedDevices: PointerDevice.Mouse

    Component.onCompleted: {
        flickable.interactive = true
        flickable.boundsBehavior = Flickable.StopAtBounds
        flickable.pressDelay = 0
    }

    function clamp(value, low, high) {
        return Math.max(low, Math.min(value, high))
    }

    onWheel: (event) => {
        const f = flickable
        const notchesY = event.angleDelta.y / 120
        const notchesX = event.angleDelta.x / 120
        if (notchesY !== 0 && f.contentHeight > f.height) {
            f.contentY = clamp(f.contentY - notchesY * step, f.originY - f.topMargin,
                               f.originY + f.contentHeight + f.bottomMargin - f.height)
        } else if (notchesX !== 0 && f.contentWidth > f.width) {
            f.contentX = clamp(f.contentX - notchesX * step, f.originX - f.leftMargin,
                               f.originX + f.contentWidth + f.rightMargin - f.width)
        }
        event.accepted = true
    }
}
