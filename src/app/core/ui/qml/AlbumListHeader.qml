import QtQuick
import Zembra

// The header line of an album list: from where its columns start, "Title"
// with what the list puts beside it, then the list's own column headers.
Item {
    id: header

    required property AlbumColumns columns
    // Beside "Title": the list's sort control.
    property alias titleExtras: title.data
    property alias titleSpacing: title.spacing
    property alias titleReserve: title.reserve
    // The column headers after the title's.
    default property alias cells: cellRow.data

    Row {
        id: cellRow
        x: header.columns.contentX
        height: parent.height

        TitleColumnHeader {
            id: title
            columns: header.columns
        }
    }
}
