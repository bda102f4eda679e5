import QtQuick
import QtQuick.Controls.Basic

// The root of the application's screens.
Item {
    id: root
    objectName: "myApp"

    Label {
        objectName: "appName"
        anchors.centerIn: parent
        text: "Zembra Downloader"
        font.pixelSize: 32
    }
}
