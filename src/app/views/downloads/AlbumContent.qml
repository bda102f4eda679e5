import QtQuick
import Zembra

// An opened album of the queue: one row per track, then per extra; for an
// album of several CDs, one group per CD (every CD, opened at first).
Column {
    id: content

    required property DownloadsColumns columns
    required property var tracks
    required property var trackStates
    required property var goodies
    required property var goodieStates
    required property int cdCount

    function stateOf(list, i) {
        return i < list.length ? list[i] : ({ state: Product.ProductState.idle, sizeText: "-" })
    }
    // The places in the track list of the tracks of one CD, or of all.
    function trackIndexes(disc) {
        const found = []
        for (let i = 0; i < content.tracks.length; ++i) {
            if (disc === 0 || content.tracks[i].trackDisc === disc)
                found.push(i)
        }
        return found
    }

    // Qt 6.4's qmllint does not follow ids into delegates.
    // qmllint disable unqualified

    // A single CD: tracks, then extras.
    Repeater {
        model: content.cdCount < 2 ? content.trackIndexes(0) : []
        delegate: trackLine
    }
    Repeater {
        model: content.cdCount < 2 ? content.goodies.length : 0
        delegate: ContentRow {
            required property int index
            readonly property var goodie: content.goodies[index]
            readonly property var status: content.stateOf(content.goodieStates, index)
            objectName: "queueGoodie_" + index
            columns: content.columns
            glyph: "goodie"
            label: goodie.description.length > 0 ? goodie.description : goodie.name
            sizeText: status.sizeText
            productState: status.state
        }
    }

    // Several CDs.
    Repeater {
        model: content.cdCount >= 2 ? content.cdCount : 0
        delegate: Column {
            id: cd
            required property int index
            readonly property int number: index + 1
            objectName: "queueCd_" + cd.number
            width: content.width

            CdHeader {
                id: cdHeader
                width: parent.width
                height: content.columns.cdHeaderHeight
                columns: content.columns
                number: cd.number
            }
            Repeater {
                model: cdHeader.open ? content.trackIndexes(cd.number) : []
                delegate: trackLine
            }
        }
    }

    // A track with its size and state; its place in the track list is the model data.
    Component {
        id: trackLine
        ContentRow {
            required property int modelData
            readonly property var track: content.tracks[modelData]
            readonly property var status: content.stateOf(content.trackStates, modelData)
            objectName: "queueTrack_" + track.trackId
            columns: content.columns
            leading: track.trackNumber
            label: track.trackTitle
            // A size that is not a number shows as an empty cell.
            sizeText: status.sizeText === "-" ? "" : status.sizeText
            productState: status.state
        }
    }

    // qmllint enable unqualified

    // A track or extra: number or glyph, title, two empty cells, size, state.
    component ContentRow: Item {
        id: row
        required property DownloadsColumns columns
        property string leading
        property string glyph
        property string label
        property string sizeText
        property int productState

        width: parent ? parent.width : 0
        height: row.columns.rowHeight
        Accessible.role: Accessible.ListItem
        Accessible.name: row.label

        Rectangle {
            anchors.fill: parent
            color: ThemeManager.colors.albumContent
        }
        Rectangle {
            width: parent.width
            height: ThemeManager.sizes.hairline
            color: ThemeManager.colors.divider
        }
        Row {
            x: row.columns.rowX
            height: parent.height
            TrackNumberCell {
                width: row.columns.numberWidth
                height: parent.height
                number: row.leading
                glyph: row.glyph
            }
            ElidedText {
                anchors.verticalCenter: parent.verticalCenter
                width: row.columns.beforeSizeWidth - row.columns.textGap
                textStyle: ThemeManager.textStyles.subtitleFour
                text: row.label
            }
            Item {
                width: row.columns.textGap
                height: ThemeManager.sizes.hairline
            }
            AppText {
                objectName: "rowSize"
                anchors.verticalCenter: parent.verticalCenter
                width: row.columns.sizeWidth
                horizontalAlignment: Text.AlignHCenter
                textStyle: ThemeManager.textStyles.subtitle
                text: row.sizeText
            }
            StateLabel {
                objectName: "rowState"
                anchors.verticalCenter: parent.verticalCenter
                width: row.columns.statusWidth
                productState: row.productState
            }
        }
    }
}
