import QtQuick
import QtQuick.Controls.Basic
import Zembra

// Minimise, maximise or restore, and close: the window buttons of the
// frameless window, for the right end of the app bar.
Row {
    id: buttons
    objectName: "windowButtons"

    property color iconColor: ThemeManager.colors.btnIcon
    property color hoverColor: ThemeManager.colors.windowButtonHover

    spacing: ThemeManager.sizes.spacingTiny

    WindowChrome {
        id: chrome
        window: buttons.Window.window
    }

    component ChromeButton: AbstractButton {
        id: control
        property color iconColor
        property color hover
        implicitWidth: ThemeManager.sizes.windowButtonWidth
        implicitHeight: ThemeManager.sizes.controlHeightCompact
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: control.text
        Keys.onReturnPressed: control.clicked()
        Keys.onEnterPressed: control.clicked()
        Accessible.onPressAction: control.clicked()
        background: Rectangle {
            radius: ThemeManager.sizes.radiusMedium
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
                width: ThemeManager.sizes.minimizeGlyphWidth
                height: ThemeManager.sizes.strokeWidth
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
                width: ThemeManager.sizes.windowGlyphSize
                height: ThemeManager.sizes.windowGlyphSize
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
        hover: ThemeManager.colors.windowCloseHover
        onClicked: chrome.close()
        contentItem: Item {
            Rectangle {
                anchors.centerIn: parent
                width: ThemeManager.sizes.windowGlyphWidth
                height: ThemeManager.sizes.strokeWidth
                rotation: 45
                antialiasing: true
                color: closeButton.hovered ? ThemeManager.colors.windowCloseGlyph : buttons.iconColor
            }
            Rectangle {
                anchors.centerIn: parent
                width: ThemeManager.sizes.windowGlyphWidth
                height: ThemeManager.sizes.strokeWidth
                rotation: -45
                antialiasing: true
                color: closeButton.hovered ? ThemeManager.colors.windowCloseGlyph : buttons.iconColor
            }
        }
    }
}
