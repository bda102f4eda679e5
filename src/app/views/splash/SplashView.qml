import QtQuick
import QtQuick.Controls.Basic
import Zembra

// The first screen, shown while the start-up sequence runs.
Rectangle {
    id: view
    objectName: "splashView"

    required property SplashController controller

    color: "#ffffff"

    // The splash has no controls: anywhere on it moves the window.
    WindowDragArea {
        anchors.fill: parent
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 640)
        spacing: 16
        visible: view.controller.isRunning

        Row {
            objectName: "splashLoading"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Accessible.role: Accessible.Animation
            Repeater {
                model: 5
                Rectangle {
                    id: dot
                    required property int index
                    width: 10
                    height: 10
                    radius: 5
                    color: "#1a1a1a"
                    SequentialAnimation on y {
                        loops: Animation.Infinite
                        PauseAnimation { duration: dot.index * 120 }
                        NumberAnimation { from: 0; to: -10; duration: 300; easing.type: Easing.OutQuad }
                        NumberAnimation { from: -10; to: 0; duration: 300; easing.type: Easing.InQuad }
                        PauseAnimation { duration: (4 - dot.index) * 120 }
                    }
                }
            }
        }

        Label {
            objectName: "splashLabel"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            //% "Data synchronization..."
            text: qsTrId("splash_label")
            font.pixelSize: 24
            font.weight: Font.DemiBold
            color: "#1a1a1a"
        }

        Label {
            objectName: "splashDesc"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            //% "We are currently analysing and preparing your request, so please be patient."
            text: qsTrId("splash_desc")
            font.pixelSize: 15
            color: "#5f6368"
        }
    }

    Label {
        objectName: "splashLogo"
        visible: view.controller.isRunning
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        height: 65
        verticalAlignment: Text.AlignVCenter
        text: "ZEMBRA"
        font.pixelSize: 28
        font.weight: Font.Black
        font.letterSpacing: 6
        color: "#000000"
    }
}
