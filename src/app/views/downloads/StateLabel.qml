import QtQuick
import Zembra

// The state of an album, track or extra: a dot in the state's colour and
// its name in capitals; nothing, in the same width, for a state without name.
Row {
    id: label

    required property string state

    spacing: 8
    height: 20

    readonly property string text: {
        switch (label.state) {
        //% "Downloading"
        case "downloading": return qsTrId("state_downloading")
        //% "Downloaded"
        case "downloaded": return qsTrId("state_downloaded")
        //% "Paused"
        case "paused": return qsTrId("state_paused")
        //% "Ready"
        case "pending": return qsTrId("state_queued")
        //% "Converting"
        case "converting": return qsTrId("state_converting")
        //% "Finish"
        case "finished": return qsTrId("state_ready")
        //% "Canceled"
        case "canceled": return qsTrId("state_canceled")
        //% "Error"
        case "error": return qsTrId("state_error")
        //% "In progress"
        case "inprogress": return qsTrId("state_in_progress")
        //% "Adding infos"
        case "addingMetadata": return qsTrId("state_adding_metadata")
        }
        return ""
    }
    // The states' own colours, the same in both palettes; "black" is the
    // page's text colour, so that it shows on the dark page too.
    readonly property color dotColor: {
        switch (label.state) {
        case "downloading":
        case "downloaded":
        case "converting":
        case "inprogress":
        case "addingMetadata":
            return "#D17E00"
        case "paused":
            return "#0070EF"
        case "finished":
            return "#228C69"
        case "error":
            return "#F44336"
        }
        return ThemeManager.colors.primaryText
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: label.text
    Accessible.ignored: label.text.length === 0 || !label.visible

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        visible: label.text.length > 0
        width: 10
        height: 10
        radius: 5
        color: label.dotColor
    }
    AppText {
        objectName: "stateText"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, label.width - 18)
        textStyle: ThemeManager.textStyles.state
        elide: Text.ElideRight
        text: label.text.toUpperCase()
    }
}
