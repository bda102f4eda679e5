import QtQuick
import Zembra

// A number in a red circle, shown while it is above 0; it slides in from
// the side and grows, and leaves the same way.
Item {
    id: badge

    property int count: 0
    readonly property bool shown: count > 0
    // The last number shown, kept while the badge leaves.
    property int _shownCount: 0

    implicitWidth: Math.max(20, label.implicitWidth + 10)
    implicitHeight: ThemeManager.sizes.labelHeight
    visible: face.opacity > 0

    onCountChanged: if (count > 0) _shownCount = count
    Component.onCompleted: if (count > 0) _shownCount = count

    Accessible.role: Accessible.StaticText
    Accessible.name: badge._shownCount
    Accessible.ignored: !badge.shown

    Rectangle {
        id: face
        width: badge.width
        height: badge.height
        radius: height / 2
        color: ThemeManager.colors.standardRed
        opacity: badge.shown ? 1 : 0
        scale: badge.shown ? 1 : 0.4
        x: badge.shown ? 0 : -badge.width / 2

        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutBack } }
        Behavior on x { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }

        Text {
            id: label
            anchors.centerIn: parent
            text: badge._shownCount
            color: ThemeManager.colors.badgeText
            font.family: ThemeManager.textStyles.state.font.family
            font.pixelSize: 11
            font.weight: Font.Bold
            textFormat: Text.PlainText
        }
    }
}
