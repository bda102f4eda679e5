import QtQuick

Rectangle {
    color: "#ffffff"
    Text {
        objectName: "appName"
        anchors.centerIn: parent
        text: "Zembra Downloader"
        font.pixelSize: 32
        color: "#1a1a1a"
    }
}
