import QtQuick
import Zembra

// The columns of the download queue: their widths for a line of this width,
// the same in the header and in every album line.
Item {
    id: columns

    readonly property real padding: 16
    // Chevron and cover before the title.
    readonly property real leadWidth: 40 + 8 + 65 + 16
    readonly property real formatWidth: 110
    readonly property real qualityWidth: 150
    readonly property real sizeWidth: 100
    readonly property real statusWidth: 170
    readonly property real actionWidth: 48
    readonly property real titleWidth: Math.max(120, width - 2 * columns.padding - columns.leadWidth - columns.formatWidth
                                                     - columns.qualityWidth - columns.sizeWidth - columns.statusWidth
                                                     - columns.actionWidth)
}
