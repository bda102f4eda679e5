import QtQuick
import QtQuick.Controls.Basic
import Zembra

// Minimise, maximise or restore, and close: the window buttons of the
// frameless window, for the right end of the app bar.
Row {
    id: buttons
    objectName: "windowButtons"

    property color iconColor: ThemeManager.colors.btnIcon
    property color hoverColor: ThemeManager.isDark ? "#26ffffff" : "#14000000"

    spacing: 2

    WindowChrome {
        id: chrome
        window: buttons.Window.window
    }

    component ChromeButton: AbstractButton {
        id: control
        property color iconColor
        property color hover
        implicitWidth: 46
        implicitHeight: 34
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: control.text
        Keys.onReturnPressed: control.clicked()
        Keys.onEnterPressed: control.clicked()
        background: Rectangle {
            radius: 6
            color: control.down || control.hovered ? control.hover : "transparent"
            border.width: control.visualFocus ? 2 : 0
            border.color: control.iconColor
        }
    }

    ChromeButton {
        objectName: "windowMinimize"
        iconColor: buttons.iconColor
        hover: buttons.hoverColor
        //% "Minimize"
        text: qsTrId("a11y_window_minimize")
        onClicked: chrome.minimize()
        contentItem: Item {
            Rectangle {
                anchors.centerIn: parent
                width: 12
                height: 1.5
                color: buttons.iconColor
            }
        }
    }

    ChromeButton {
        objectName: "windowMaximize"
        iconColor: buttons.iconColor
        hover: buttons.hoverColor
        text: chrome.maximized
              //% "Restore"
              ? qsTrId("a11y_window_restore")
              //% "Maximize"
              : qsTrId("a11y_window_maximize")
        onClicked: chrome.toggleMaximized()
        contentItem: Item {
            // Restore: two overlapping frames; maximise: one.
            Rectangle {
                visible: chrome.maximized
                x: parent.width / 2 - 3
                y: parent.height / 2 - 7
                width: 10
                height: 10
                color: "transparent"
                border.width: 1.5
                border.color: buttons.iconColor
            }
            Rectangle {
                x: parent.width / 2 - (chrome.maximized ? 7 : 6)
                y: parent.height / 2 - (chrome.maximized ? 3 : 6)
                width: chrome.maximized ? 10 : 12
                height: width
                color: "transparent"
                border.width: 1.5
                border.color: buttons.iconColor
            }
        }
    }

    ChromeButton {
        id: closeButton
        objectName: "windowClose"
        iconColor: buttons.iconColor
        //% "Close"
        text: qsTrId("a11y_window_close")
        hover: "#e81123"
        onClicked: chrome.close()
        contentItem: Item {
            Rectangle {
                anchors.centerIn: parent
                width: 14
                height: 1.5
                rotation: 45
                antialiasing: true
                color: closeButton.hovered ? "#ffffff" : buttons.iconColor
            }
            Rectangle {
                anchors.centerIn: parent
                width: 14
                height: 1.5
                rotation: -45
                antialiasing: true
                color: closeButton.hovered ? "#ffffff" : buttons.iconColor
            }
        }
    }
}
