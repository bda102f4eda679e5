import QtQuick
import Zembra

// The columns of the awaiting list: their widths for a line of this width,
// the same in the header and in every album line.
Item {
    id: columns

    readonly property real padding: 16
    // Chevron and cover before the title.
    readonly property real leadWidth: 40 + 65 + 16
    readonly property real tracksWidth: 90
    readonly property real formatWidth: 190
    readonly property real qualityWidth: 150
    readonly property real endWidth: 48
    readonly property real titleWidth: Math.max(120, width - 2 * padding - leadWidth - tracksWidth - formatWidth
                                                     - qualityWidth - endWidth)
}
