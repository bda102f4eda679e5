import QtQuick
import Zembra

// Opens every dialog that C++ asks for, over whatever the window shows.
Item {
    id: layer

    required property QmlDialogs dialogs

    Connections {
        target: layer.dialogs
        function onRequested(request) {
            // The dialog opens itself once made.
            dialogComponent.createObject(layer, { request: request })
        }
    }

    Component.onCompleted: dialogs.attachLayer()

    Component {
        id: dialogComponent
        AppDialog {}
    }
}
