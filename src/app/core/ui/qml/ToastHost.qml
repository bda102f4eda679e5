import QtQuick
import Zembra

// Shows the application's current toast at the bottom of its area: it rises
// and fades in, stays, and goes by itself.
Item {
    id: host

    ElevatedContainer {
        id: toast
        objectName: "toast"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Toasts.isShown ? host.height - height - 32 : host.height - height + 8
        opacity: Toasts.isShown ? 1 : 0
        visible: opacity > 0
        padding: ThemeManager.sizes.spacingXLarge
        radius: ThemeManager.sizes.radiusCard
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

        Accessible.role: Accessible.AlertMessage
        Accessible.name: Toasts.title + ": " + Toasts.message
        Accessible.ignored: !Toasts.isShown

        Row {
            spacing: ThemeManager.sizes.spacingLarge
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: "info"
                color: ThemeManager.colors.badge
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: ThemeManager.sizes.spacingTiny
                AppText {
                    objectName: "toastTitle"
                    textStyle: ThemeManager.textStyles.bodyText1
                    color: ThemeManager.colors.badge
                    text: Toasts.title
                }
                AppText {
                    objectName: "toastMessage"
                    textStyle: ThemeManager.textStyles.bodyText1
                    text: Toasts.message
                }
            }
        }
    }
}
