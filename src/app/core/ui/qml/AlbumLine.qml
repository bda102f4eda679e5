import QtQuick
import Zembra

// One album of a list: the title row (chevron, cover, title and artist, then
// the cells the list adds as children), and under it, while the line is
// open, the content the list gives. A click on the row opens or closes it.
Item {
    id: line

    // The list's row it shows.
    required property var model
    required property int index
    required property AlbumColumns columns
    required property bool expanded
    required property string title
    required property string artist
    required property string cover
    property color coverBackground: ThemeManager.colors.pageBackground
    // Behind the title row.
    property color rowBackground: "transparent"
    readonly property bool hovered: rowHover.hovered
    // Drawn over the title row, in its area.
    property alias rowOverlay: overlay.data
    // What an open line shows under its title row.
    property Component content
    // 0 to 1 while the line comes in or goes.
    property real reveal: 1
    // The cells after the title.
    default property alias cells: cellRow.data

    signal toggle()

    // At least the title row's height from the start: a column has its height
    // only once it is laid out, and the list, which makes lines until they
    // fill the view, would make every line while they measure nothing.
    height: Math.round(Math.max(body.implicitHeight, titleRow.height + 1) * line.reveal)
    clip: line.reveal < 1

    Column {
        id: body
        width: line.width

        Item {
            id: titleRow
            width: parent.width
            height: line.columns.lineHeight

            Rectangle {
                anchors.fill: parent
                color: line.rowBackground
            }
            HoverHandler {
                id: rowHover
            }
            TapHandler {
                onTapped: line.toggle()
            }
            Row {
                id: cellRow
                x: line.columns.padding
                height: parent.height

                // The start: the chevron that opens the line, the cover, and
                // the title over the artist.
                Row {
                    height: parent.height
                    IconButton {
                        objectName: "albumChevron"
                        anchors.verticalCenter: parent.verticalCenter
                        width: line.columns.chevronWidth
                        glyph: line.expanded ? "expand_less" : "expand_more"
                        text: line.expanded
                              //% "Hide details"
                              ? qsTrId("a11y_collapse")
                              //% "Show details"
                              : qsTrId("a11y_expand")
                        showsToolTip: false
                        onClicked: line.toggle()
                    }
                    Item {
                        width: line.columns.chevronGap
                        height: ThemeManager.sizes.hairline
                    }
                    RoundedCover {
                        anchors.verticalCenter: parent.verticalCenter
                        width: line.columns.coverSize
                        height: line.columns.coverSize
                        source: line.cover
                        background: line.coverBackground
                    }
                    Item {
                        width: line.columns.coverGap
                        height: ThemeManager.sizes.hairline
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: line.columns.titleWidth
                        spacing: ThemeManager.sizes.spacingXSmall
                        ElidedText {
                            objectName: "albumTitle"
                            width: parent.width - line.columns.textGap
                            textStyle: ThemeManager.textStyles.title
                            text: line.title
                        }
                        ElidedText {
                            width: parent.width - line.columns.textGap
                            textStyle: ThemeManager.textStyles.subtitle
                            text: line.artist
                        }
                    }
                }
            }
            Item {
                id: overlay
                anchors.fill: parent
            }
        }

        // Made only while the line is open.
        Loader {
            id: contentLoader
            width: line.width
            // Nothing once closed: a loader keeps the size of its last item.
            height: contentLoader.item ? (contentLoader.item as Item).implicitHeight : 0
            active: line.expanded && line.content !== null
            sourceComponent: line.content
        }

        Rectangle {
            width: parent.width
            height: ThemeManager.sizes.hairline
            color: ThemeManager.colors.divider
        }
    }
}
