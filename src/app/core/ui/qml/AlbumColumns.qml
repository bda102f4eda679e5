import QtQuick
import Zembra

// How an album list lays out a line: the chevron and the cover before the
// title, the cells after it (their widths set by each list), and the title
// taking what is left. The header, the album lines and their track rows all
// take their places from here.
QtObject {
    id: columns

    // The width of a whole line.
    property real width: 0

    readonly property real padding: 16
    // An album line, and a track or extra row of an opened album.
    readonly property real lineHeight: 97
    readonly property real rowHeight: 44
    // The title line of a CD in an opened album.
    property real cdHeaderHeight: rowHeight
    property real chevronWidth: 40
    readonly property real chevronGap: 8
    readonly property real coverSize: ThemeManager.sizes.coverSize
    readonly property real coverGap: 16
    // The width of the cells after the title, together.
    property real cellsWidth: 0
    // Where the column headers and the CD headers start.
    readonly property real contentX: padding + chevronWidth + chevronGap
    // Where a track or extra row starts.
    property real rowX: contentX
    // A track row's number cell, under the cover.
    readonly property real numberWidth: coverSize + coverGap
    // Chevron and cover before the title.
    readonly property real leadWidth: chevronWidth + chevronGap + coverSize + coverGap
    // The gap kept after an elided title.
    readonly property real textGap: 12
    readonly property real titleWidth: Math.max(120, width - 2 * padding - leadWidth - cellsWidth)
}
