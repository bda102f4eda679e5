import QtQuick
import Zembra

// The columns of the download queue, the same in the header, in every album
// line and in its track rows. A new column is a width here, a header cell in
// DownloadsHeader and a cell in DownloadAlbumTile.
AlbumColumns {
    readonly property real formatWidth: 110
    readonly property real qualityWidth: 150
    readonly property real sizeWidth: 100
    readonly property real statusWidth: 170
    readonly property real actionWidth: 48

    // The title and the cells before the size: where a track row's title and
    // the album's progress bar reach.
    readonly property real beforeSizeWidth: titleWidth + formatWidth + qualityWidth

    chevronWidth: 40
    cdHeaderHeight: 40
    cellsWidth: formatWidth + qualityWidth + sizeWidth + statusWidth + actionWidth
}
