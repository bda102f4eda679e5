import QtQuick
import QtQuick.Controls.Basic
import Zembra

// A switch that shows what its controller holds: a click asks for the other
// value (toggleRequested), and the switch moves once the controller has it.
Switch {
    id: control

    // The value the controller holds.
    property bool on: false
    signal toggleRequested(bool value)

    checked: control.on
    focusPolicy: Qt.StrongFocus
    padding: ThemeManager.sizes.spacingXSmall
    implicitWidth: leftPadding + indicator.implicitWidth + rightPadding
    implicitHeight: topPadding + indicator.implicitHeight + bottomPadding

    // The click has flipped the switch: ask for the value and show the held
    // one again until the controller has it (before anything is drawn).
    onToggled: {
        control.toggleRequested(control.checked)
        control.checked = Qt.binding(() => control.on)
    }
    Keys.onReturnPressed: control.toggleRequested(!control.on)
    Keys.onEnterPressed: control.toggleRequested(!control.on)
    // Asks like a click does; the switch shows the setting, not its own state.
    Accessible.onPressAction: control.toggleRequested(!control.on)
    Accessible.onToggleAction: control.toggleRequested(!control.on)

    indicator: Rectangle {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: ThemeManager.sizes.switchWidth
        implicitHeight: ThemeManager.sizes.switchHeight
        radius: height / 2
        color: control.checked ? ThemeManager.colors.primary : ThemeManager.colors.switchInactive
        border.width: control.visualFocus ? 2 : 0
        border.color: ThemeManager.colors.accent

        Rectangle {
            x: control.checked ? parent.width - width - 4 : 4
            anchors.verticalCenter: parent.verticalCenter
            width: ThemeManager.sizes.switchKnob
            height: ThemeManager.sizes.switchKnob
            radius: width / 2
            color: ThemeManager.colors.background
            Behavior on x {
                NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
            }
        }
    }

    contentItem: Item {}
}
