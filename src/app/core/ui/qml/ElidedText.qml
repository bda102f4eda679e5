import QtQuick
import Zembra

// One line of text cut with an ellipsis; resting the pointer on it for a
// second shows the whole text.
AppText {
    id: label

    maximumLineCount: 1
    elide: Text.ElideRight

    HoverHandler {
        id: hover
    }
    // Made only while the pointer rests on it: long lists hold many of these.
    Loader {
        active: hover.hovered && label.text.length > 0
        sourceComponent: AppToolTip {
            visible: true
        }
        onLoaded: (item as AppToolTip).text = Qt.binding(() => label.text)
    }
}
