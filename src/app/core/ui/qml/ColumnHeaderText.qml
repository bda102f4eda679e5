import QtQuick
import Zembra

// The header of one column of an album list.
AppText {
    anchors.verticalCenter: parent.verticalCenter
    textStyle: ThemeManager.textStyles.columnHeader
    elide: Text.ElideRight
}
