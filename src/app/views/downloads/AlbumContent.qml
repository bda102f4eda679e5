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
        return i < list.length ? list[i] : ({ state: "idle", sizeText: "-" })
    }

    // Qt 6.4's qmllint does not follow ids into delegates.
    // qmllint disable unqualified

    // A single CD: tracks, then extras.
    Repeater {
        model: content.cdCount < 2 ? content.tracks.length : 0
        delegate: ContentRow {
            required property int index
            readonly property var track: content.tracks[index]
            readonly property var status: content.stateOf(content.trackStates, index)
            objectName: "queueTrack_" + track.trackId
            width: content.width
            columns: content.columns
            leading: track.trackNumber
            label: track.trackTitle
            // A size that is not a number shows as an empty cell.
            sizeText: status.sizeText === "-" ? "" : status.sizeText
            state: status.state
        }
    }
    Repeater {
        model: content.cdCount < 2 ? content.goodies.length : 0
        delegate: ContentRow {
            required property int index
            readonly property var goodie: content.goodies[index]
            readonly property var status: content.stateOf(content.goodieStates, index)
            objectName: "queueGoodie_" + index
            width: content.width
            columns: content.columns
            glyph: "goodie"
            label: goodie.description.length > 0 ? goodie.description : goodie.name
            sizeText: status.sizeText
            state: status.state
        }
    }

    // Several CDs.
    Repeater {
        model: content.cdCount >= 2 ? content.cdCount : 0
        delegate: Column {
            id: cd
            required property int index
            readonly property int number: index + 1
            property bool open: true
            objectName: "queueCd_" + cd.number
            width: content.width

            Item {
                width: parent.width
                height: 40
                Rectangle {
                    anchors.fill: parent
                    color: ThemeManager.colors.albumContent
                }
                TapHandler {
                    onTapped: cd.open = !cd.open
                }
                Row {
                    x: content.columns.padding + 48
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    IconButton {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: cd.open ? "expand_less" : "expand_more"
                        text: (cd.open ? qsTrId("a11y_collapse") : qsTrId("a11y_expand")) + ": CD " + cd.number
                        showsToolTip: false
                        onClicked: cd.open = !cd.open
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: ThemeManager.textStyles.label
                        text: "CD " + cd.number
                    }
                }
            }
            Repeater {
                model: cd.open ? content.tracks.length : 0
                delegate: ContentRow {
                    required property int index
                    readonly property var track: content.tracks[index]
                    readonly property var status: content.stateOf(content.trackStates, index)
                    objectName: "queueTrack_" + track.trackId
                    visible: track.trackDisc === cd.number
                    height: visible ? 44 : 0
                    width: content.width
                    columns: content.columns
                    leading: track.trackNumber
                    label: track.trackTitle
                    sizeText: status.sizeText === "-" ? "" : status.sizeText
                    state: status.state
                }
            }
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
        property string state

        height: 44
        Accessible.role: Accessible.ListItem
        Accessible.name: row.label
        // The other CDs' rows are made but hidden.
        Accessible.ignored: !row.visible

        Rectangle {
            anchors.fill: parent
            color: ThemeManager.colors.albumContent
        }
        Rectangle {
            width: parent.width
            height: 1
            color: ThemeManager.colors.divider
        }
        Row {
            x: row.columns.padding + 48
            height: parent.height
            Item {
                width: 65 + 16
                height: parent.height
                AppText {
                    visible: row.glyph.length === 0
                    anchors.centerIn: parent
                    textStyle: ThemeManager.textStyles.subtitle
                    text: row.leading
                }
                AppIcon {
                    visible: row.glyph.length > 0
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    glyph: row.glyph
                    color: ThemeManager.colors.secondaryText
                }
            }
            ElidedText {
                anchors.verticalCenter: parent.verticalCenter
                width: row.columns.titleWidth + row.columns.formatWidth + row.columns.qualityWidth - 12
                textStyle: ThemeManager.textStyles.subtitleFour
                text: row.label
            }
            Item {
                width: 12
                height: 1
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
                state: row.state
            }
        }
    }
}
