import QtQuick
import Zembra

// The columns of the awaiting list, the same in the header, in every album
// line and in its track rows.
AlbumColumns {
    readonly property real tracksWidth: 90
    readonly property real formatWidth: 190
    readonly property real qualityWidth: 150
    readonly property real endWidth: 48

    chevronWidth: 32
    cellsWidth: tracksWidth + formatWidth + qualityWidth + endWidth
    rowX: contentX + chevronGap
}
