import QtQuick
import Zembra

// The review of the albums that wait to enter the download queue.
Item {
    id: view
    objectName: "awaitingView"

    required property AwaitingController controller
}
