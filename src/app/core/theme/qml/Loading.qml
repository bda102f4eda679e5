import QtQuick
import Zembra
import QtQuick.Shapes

// The busy indicator: a turning ring in a raised box, centred in its area.
Item {
    id: root

    property bool running: visible

    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight

    Accessible.role: Accessible.Animation
    Accessible.focusable: false
    Accessible.ignored: !root.visible

    ElevatedContainer {
        id: box
        anchors.centerIn: parent

        Shape {
            id: ring
            width: ThemeManager.sizes.busySize
            height: ThemeManager.sizes.busySize

            ShapePath {
                strokeColor: ThemeManager.colors.busyIndicator
                strokeWidth: 4
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    id: arc
                    centerX: ring.width / 2
                    centerY: ring.height / 2
                    radiusX: ring.width / 2 - 2
                    radiusY: ring.height / 2 - 2
                    startAngle: -90
                    sweepAngle: 90
                }
            }

            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1100
                loops: Animation.Infinite
                running: root.running
            }

            SequentialAnimation {
                running: root.running
                loops: Animation.Infinite
                NumberAnimation {
                    target: arc
                    property: "sweepAngle"
                    from: 30
                    to: 270
                    duration: 700
                    easing.type: Easing.InOutQuad
                }
                NumberAnimation {
                    target: arc
                    property: "sweepAngle"
                    from: 270
                    to: 30
                    duration: 700
                    easing.type: Easing.InOutQuad
                }
            }
        }
    }
}
