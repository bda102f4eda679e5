import QtQuick
import Zembra

// The state of an album, track or extra: a dot in the state's colour and
// its name in capitals; nothing, in the same width, for a state without name.
Row {
    id: label

    required property int productState
    // Shown in place of the state's name while the store makes the downloads wait ("0:12").
    property string storeWait: ""

    spacing: ThemeManager.sizes.spacingMedium
    height: ThemeManager.sizes.labelHeight

    readonly property string text: {
        if (label.storeWait.length > 0)
            //% "Waiting for the store… %1"
            return qsTrId("state_waiting_store").arg(label.storeWait)
        switch (label.productState) {
        //% "Downloading"
        case Product.ProductState.downloading: return qsTrId("state_downloading")
        //% "Downloaded"
        case Product.ProductState.downloaded: return qsTrId("state_downloaded")
        //% "Paused"
        case Product.ProductState.paused: return qsTrId("state_paused")
        //% "Ready"
        case Product.ProductState.pending: return qsTrId("state_queued")
        //% "Converting"
        case Product.ProductState.converting: return qsTrId("state_converting")
        //% "Finish"
        case Product.ProductState.finished: return qsTrId("state_ready")
        //% "Canceled"
        case Product.ProductState.canceled: return qsTrId("state_canceled")
        //% "Error"
        case Product.ProductState.error: return qsTrId("state_error")
        //% "In progress"
        case Product.ProductState.inprogress: return qsTrId("state_in_progress")
        //% "Adding infos"
        case Product.ProductState.addingMetadata: return qsTrId("state_adding_metadata")
        }
        return ""
    }
    // The states' own colours, the same in both palettes; "black" is the
    // page's text colour, so that it shows on the dark page too.
    // A wait for the store shows in the paused colour.
    readonly property color dotColor: {
        switch (label.storeWait.length > 0 ? Product.ProductState.paused : label.productState) {
        case Product.ProductState.downloading:
        case Product.ProductState.downloaded:
        case Product.ProductState.converting:
        case Product.ProductState.inprogress:
        case Product.ProductState.addingMetadata:
            return ThemeManager.colors.stateWorking
        case Product.ProductState.paused:
            return ThemeManager.colors.statePaused
        case Product.ProductState.finished:
            return ThemeManager.colors.stateFinished
        case Product.ProductState.error:
            return ThemeManager.colors.standardRed
        }
        return ThemeManager.colors.primaryText
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: label.text
    Accessible.ignored: label.text.length === 0 || !label.visible

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        visible: label.text.length > 0
        width: ThemeManager.sizes.dotSize
        height: ThemeManager.sizes.dotSize
        radius: width / 2
        color: label.dotColor
    }
    AppText {
        objectName: "stateText"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, label.width - 18)
        textStyle: ThemeManager.textStyles.state
        elide: Text.ElideRight
        // The wait's longer text may take a second line.
        wrapMode: label.storeWait.length > 0 ? Text.WordWrap : Text.NoWrap
        maximumLineCount: 2
        text: label.text.toUpperCase()
    }
}
