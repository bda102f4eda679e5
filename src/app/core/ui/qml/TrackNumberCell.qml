import QtQuick
import Zembra

// The first cell of a track or extra row: the track number, or a glyph.
Item {
    id: cell

    property string number
    property string glyph

    AppText {
        visible: cell.glyph.length === 0
        anchors.centerIn: parent
        textStyle: ThemeManager.textStyles.subtitle
        text: cell.number
    }
    AppIcon {
        visible: cell.glyph.length > 0
        anchors.centerIn: parent
        width: ThemeManager.sizes.iconMedium
        height: ThemeManager.sizes.iconMedium
        glyph: cell.glyph
        color: ThemeManager.colors.secondaryText
    }
}
