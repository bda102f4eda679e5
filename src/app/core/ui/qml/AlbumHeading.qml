import QtQuick
import Zembra

// The start of an album line: the chevron that opens it, the cover, and the
// title over the artist.
Row {
    id: heading

    required property AlbumColumns columns
    required property bool expanded
    required property string title
    required property string artist
    required property string cover
    property color coverBackground: ThemeManager.colors.pageBackground

    signal toggle()

    IconButton {
        objectName: "albumChevron"
        anchors.verticalCenter: parent.verticalCenter
        width: heading.columns.chevronWidth
        glyph: heading.expanded ? "expand_less" : "expand_more"
        text: heading.expanded
              //% "Hide details"
              ? qsTrId("a11y_collapse")
              //% "Show details"
              : qsTrId("a11y_expand")
        showsToolTip: false
        onClicked: heading.toggle()
    }
    Item {
        width: heading.columns.chevronGap
        height: ThemeManager.sizes.hairline
    }
    RoundedCover {
        anchors.verticalCenter: parent.verticalCenter
        width: heading.columns.coverSize
        height: heading.columns.coverSize
        source: heading.cover
        background: heading.coverBackground
    }
    Item {
        width: heading.columns.coverGap
        height: ThemeManager.sizes.hairline
    }
    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: heading.columns.titleWidth
        spacing: ThemeManager.sizes.spacingXSmall
        ElidedText {
            objectName: "albumTitle"
            width: parent.width - heading.columns.textGap
            textStyle: ThemeManager.textStyles.title
            text: heading.title
        }
        ElidedText {
            width: parent.width - heading.columns.textGap
            textStyle: ThemeManager.textStyles.subtitle
            text: heading.artist
        }
    }
}
