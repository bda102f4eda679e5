import QtQuick
import QtQuick.Window
import Zembra

// The first screen, shown while the start-up sequence runs.
Rectangle {
    id: view
    objectName: "splashView"

    required property SplashController controller

    // White in the light theme; the dark theme keeps its own page colour.
    color: ThemeManager.colors.background

    // The splash has no controls: anywhere on it moves the window.
    WindowDragArea {
        anchors.fill: parent
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 640)
        spacing: ThemeManager.sizes.spacingXLarge
        visible: view.controller.isRunning

        Row {
            objectName: "splashLoading"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: ThemeManager.sizes.spacingMedium
            Accessible.role: Accessible.Animation
            Repeater {
                model: 5
                Rectangle {
                    id: dot
                    required property int index
                    width: ThemeManager.sizes.dotSize
                    height: ThemeManager.sizes.dotSize
                    radius: width / 2
                    color: ThemeManager.colors.primaryText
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

        AppText {
            objectName: "splashLabel"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            //% "Data synchronization..."
            text: qsTrId("splash_label")
            textStyle: ThemeManager.textStyles.windowTitle
        }

        AppText {
            objectName: "splashDesc"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            //% "We are currently analysing and preparing your request, so please be patient."
            text: qsTrId("splash_desc")
            textStyle: ThemeManager.textStyles.windowSubTitle
        }
    }

    Image {
        objectName: "splashLogo"
        visible: view.controller.isRunning
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: ThemeManager.sizes.spacingHeader
        height: ThemeManager.sizes.splashLogoHeight
        fillMode: Image.PreserveAspectFit
        sourceSize.height: height * Screen.devicePixelRatio
        source: ThemeManager.isDark ? "qrc:/assets/images/logo_dark.svg" : "qrc:/assets/images/logo_black.svg"
        Accessible.role: Accessible.Graphic
        Accessible.name: "Zembra"
    }
}
