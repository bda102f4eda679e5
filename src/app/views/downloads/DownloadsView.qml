import QtQuick
import Zembra

// The download queue.
Rectangle {
    id: view
    objectName: "downloadsView"

    required property DownloadsController controller

    color: ThemeManager.colors.pageBackground
}
