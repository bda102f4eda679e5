import QtQuick
import QtQuick.Controls.Basic
import Zembra

// A button that shows only a glyph; text names it for assistive tools and
// in its tooltip.
AbstractButton {
    id: button

    property string glyph
    property color ink: ThemeManager.colors.btnIcon
    property color face: "transparent"
    property color frame: "transparent"
    property real glyphSize: 20
    property bool showsToolTip: true

    implicitWidth: ThemeManager.sizes.buttonIcon
    implicitHeight: ThemeManager.sizes.buttonIcon
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: button.text
    // Hidden buttons are not offered to assistive tools.
    Accessible.ignored: !button.visible
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    Accessible.onPressAction: if (button.enabled) button.clicked()

    background: Rectangle {
        radius: ThemeManager.sizes.radiusControl
        color: button.hovered || button.down ? ThemeManager.colors.btn : button.face
        border.width: button.visualFocus ? 2 : (button.frame.a > 0 ? 1 : 0)
        border.color: button.visualFocus ? ThemeManager.colors.badge : button.frame
    }
    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            width: button.glyphSize
            height: button.glyphSize
            glyph: button.glyph
            color: button.ink
            opacity: button.enabled ? 1 : 0.4
        }
    }

    Loader {
        active: button.showsToolTip && button.hovered && button.text.length > 0
        sourceComponent: AppToolTip {
            visible: true
        }
        onLoaded: (item as AppToolTip).text = Qt.binding(() => button.text)
    }
}
