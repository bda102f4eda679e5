import QtQuick
import QtQuick.Controls.Basic
import Zembra

// One entry of the menu bar: a square button with a glyph, named by its page.
AbstractButton {
    id: entry

    property string glyph
    property bool selected: false
    property color face
    property color frame
    property color ink
    property int badgeCount: 0

    implicitWidth: ThemeManager.sizes.menuEntrySize
    implicitHeight: ThemeManager.sizes.menuEntrySize
    focusPolicy: Qt.StrongFocus
    checkable: false
    hoverEnabled: true

    Accessible.name: entry.text
    Accessible.selected: entry.selected
    Keys.onReturnPressed: entry.clicked()
    Keys.onEnterPressed: entry.clicked()
    Accessible.onPressAction: entry.clicked()

    background: Rectangle {
        radius: ThemeManager.sizes.radiusList
        color: entry.face
        border.width: entry.visualFocus ? 3 : 1
        border.color: entry.visualFocus ? ThemeManager.colors.badge : entry.frame
        opacity: entry.down ? 0.8 : 1
    }
    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            glyph: entry.glyph
            color: entry.ink
        }
    }

    CountBadge {
        objectName: entry.objectName + "Badge"
        count: entry.badgeCount
        // At the bottom end of the button.
        x: entry.width - width / 2 - 4
        y: entry.height - height / 2 - 4
    }

    AppToolTip {
        visible: entry.hovered
        text: entry.text
    }
}
