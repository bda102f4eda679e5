import QtQuick
import Zembra

// The settings page's place in the shell.
Rectangle {
    objectName: "settingsView"
    color: ThemeManager.colors.pageBackground
}
