import QtQuick
import Zembra

// Shows the routes of a navigator: builds each route's page with its
// controllers as required properties and brings it in with the route's
// transition. A route removed under a new one stays until the new one has
// come in; a route popped off the top leaves with its transition reversed.
Item {
    id: stack

    required property Navigator navigator
    property int duration: 300

    clip: true

    function _frameOf(entry) {
        for (let i = 0; i < stack.children.length; ++i) {
            const child = stack.children[i]
            if (child.entry === entry)
                return child
        }
        return null
    }

    function _add(entry) {
        const component = Qt.createComponent(entry.page)
        if (component.status !== Component.Ready) {
            console.warn("Route " + entry.name + ": " + component.errorString())
            return
        }
        const frame = frameComponent.createObject(stack, { entry: entry, area: stack, duration: stack.duration })
        const page = component.createObject(frame, entry.properties)
        if (!page) {
            console.warn("Route " + entry.name + ": the page could not be built")
            frame.destroy()
            return
        }
        page.anchors.fill = frame
        frame.page = page
        entry.shown(page)
        frame.enter()
        _restack()
    }

    function _remove(entry, reveals) {
        const frame = _frameOf(entry)
        if (!frame) {
            entry.release(null)
            return
        }
        frame.leave(reveals, stack.children.length > 1)
        _restack()
    }

    // Only the top page and pages still animating are visible, so that
    // neither the keyboard nor assistive tools reach covered pages.
    function _restack() {
        let top = null
        for (let i = stack.children.length - 1; i >= 0; --i) {
            const child = stack.children[i]
            if (child.entry !== undefined && !child.leaving) {
                top = child
                break
            }
        }
        for (let j = 0; j < stack.children.length; ++j) {
            const f = stack.children[j]
            if (f.entry !== undefined)
                f.covered = f !== top && !f.leaving
        }
        if (top && top.page)
            top.page.forceActiveFocus()
    }

    Connections {
        target: stack.navigator
        function onEntryAdded(entry) { stack._add(entry) }
        function onEntryRemoved(entry, reveals) { stack._remove(entry, reveals) }
    }

    Component.onCompleted: navigator.attachView()

    Component {
        id: frameComponent
        PageFrame {}
    }

    // One route's page and its way in and out.
    component PageFrame: Item {
        id: frame

        property RouteEntry entry
        property Item page
        // The stack it shows in, and how long it takes to come and go.
        property Item area
        property int duration
        property bool covered: false
        property bool leaving: false
        // 0: out, 1: in place.
        property real progress: 1

        width: frame.area.width
        height: frame.area.height
        visible: !frame.covered || enterAnimation.running
        opacity: (frame.entry.transition === Navigator.Fade || frame.entry.transition === Navigator.Zoom) ? frame.progress : 1
        scale: frame.entry.transition === Navigator.Zoom ? 0.92 + 0.08 * frame.progress : 1
        transform: Translate {
            y: frame.entry.transition === Navigator.SlideUp ? (1 - frame.progress) * frame.area.height : 0
        }

        function enter() {
            if (frame.entry.transition === Navigator.NoTransition)
                return
            frame.progress = 0
            enterAnimation.start()
        }

        // reveals: the page below comes back; otherwise a page coming in
        // covers this one, which stays until it is in place.
        function leave(reveals, coveredByNew) {
            frame.leaving = true
            frame.enabled = false
            if (reveals && frame.entry.transition !== Navigator.NoTransition)
                leaveAnimation.start()
            else if (coveredByNew)
                leaveTimer.start()
            else
                finish()
        }

        function finish() {
            frame.entry.release(frame)
            frame.destroy()
        }

        NumberAnimation {
            id: enterAnimation
            target: frame
            property: "progress"
            from: 0
            to: 1
            duration: frame.duration
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            id: leaveAnimation
            target: frame
            property: "progress"
            to: 0
            duration: frame.duration
            easing.type: Easing.InCubic
            onFinished: frame.finish()
        }
        Timer {
            id: leaveTimer
            interval: frame.duration
            onTriggered: frame.finish()
        }
    }
}
