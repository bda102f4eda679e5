import QtQuick
import Zembra

// The home shell: the app bar with the page's title, the menu bar, the page
// area (download queue or settings), the awaiting layer over everything
// while albums wait, and the busy indicator alone while a purchase is fetched.
Rectangle {
    id: view
    objectName: "homeView"

    required property HomeController controller
    readonly property bool onQueue: view.controller.selectedMenu === HomeController.DownloadsMenu

    color: ThemeManager.colors.background

    Item {
        id: shell
        objectName: "homeShell"
        anchors.fill: parent
        // Kept while hidden, so that pages keep their state across a fetch.
        visible: !view.controller.isLoading
        // The awaiting layer is modal: the shell takes no keys or clicks under it.
        enabled: !view.controller.showsAwaiting

        Rectangle {
            id: appBar
            objectName: "appBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: ThemeManager.appBarHeight
            color: ThemeManager.colors.appbar

            // Between the logo box and the window buttons, the bar moves the window.
            WindowDragArea {
                objectName: "homeDragArea"
                anchors.fill: parent
                pressFilter: (x, width) => view.controller.isDragZone(x, width)
            }

            Item {
                id: logoBox
                width: ThemeManager.sizes.sideBarWidth
                height: parent.height
                Image {
                    objectName: "appBarLogo"
                    anchors.centerIn: parent
                    width: ThemeManager.sizes.sideBarWidth
                    height: ThemeManager.sizes.logoHeight
                    sourceSize.width: width
                    sourceSize.height: height
                    source: ThemeManager.isDark ? "qrc:/assets/images/logo_dark.svg" : "qrc:/assets/images/logo_light.svg"
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "Zembra"
                }
            }

            Column {
                anchors.left: logoBox.right
                anchors.leftMargin: ThemeManager.sizes.spacingSection
                anchors.right: windowButtons.left
                anchors.rightMargin: ThemeManager.sizes.spacingSection
                anchors.verticalCenter: parent.verticalCenter
                spacing: ThemeManager.sizes.spacingXSmall

                Item {
                    width: parent.width
                    height: title.implicitHeight
                    AppText {
                        id: title
                        objectName: "pageTitle"
                        width: Math.min(implicitWidth, parent.width - titleBadge.width - 8)
                        textStyle: ThemeManager.textStyles.windowTitle
                        elide: Text.ElideRight
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        text: view.onQueue
                              //% "Download Queue"
                              ? qsTrId("home_dl_queue_title")
                              //% "Settings"
                              : qsTrId("settings_title")
                    }
                    // At the title's top end.
                    CountBadge {
                        id: titleBadge
                        objectName: "titleBadge"
                        x: title.width + ThemeManager.sizes.spacingXSmall
                        y: -ThemeManager.sizes.spacingXSmall
                        count: view.controller.awaitingCount
                    }
                }
                AppText {
                    objectName: "pageSubtitle"
                    width: parent.width
                    textStyle: ThemeManager.textStyles.windowSubTitle
                    elide: Text.ElideRight
                    text: view.onQueue
                          //% "Manage and track the progress of your downloads"
                          ? qsTrId("home_dl_queue_desc")
                          //% "Manage download content"
                          : qsTrId("home_awaiting_queue_desc")
                }
            }

            WindowButtons {
                id: windowButtons
                anchors.right: parent.right
                anchors.rightMargin: ThemeManager.sizes.spacingXSmall
                anchors.verticalCenter: parent.verticalCenter
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: ThemeManager.sizes.hairline
                color: ThemeManager.colors.border
            }
        }

        Rectangle {
            id: menuBar
            objectName: "menuBar"
            anchors.left: parent.left
            anchors.top: appBar.bottom
            anchors.bottom: parent.bottom
            width: ThemeManager.sizes.sideBarWidth
            color: ThemeManager.colors.leftBar

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: ThemeManager.sizes.spacingBlock
                spacing: ThemeManager.sizes.spacingMenu

                MenuEntry {
                    objectName: "menuDownloads"
                    glyph: "downloaderqueue_music"
                    selected: view.onQueue
                    face: selected ? ThemeManager.colors.btnSelected : ThemeManager.colors.btnSelectedIcon
                    frame: selected ? ThemeManager.colors.selectedBorder : ThemeManager.colors.border
                    ink: selected ? ThemeManager.colors.btnSelectedIcon : ThemeManager.colors.btnSelected
                    badgeCount: view.controller.awaitingCount
                    text: qsTrId("home_dl_queue_title")
                    onClicked: view.controller.selectMenu(HomeController.DownloadsMenu)
                }
                // Its colours invert with the theme: the selected entry is the
                // page's opposite, the other one the page's own.
                MenuEntry {
                    objectName: "menuSettings"
                    glyph: "settings"
                    selected: !view.onQueue
                    face: selected ? ThemeManager.colors.btnSelected : ThemeManager.colors.btnSelectedIcon
                    frame: selected ? ThemeManager.colors.selectedBorder : ThemeManager.colors.border
                    ink: selected ? ThemeManager.colors.btnSelectedIcon : ThemeManager.colors.btnSelected
                    text: qsTrId("settings_title")
                    onClicked: view.controller.selectMenu(HomeController.SettingsMenu)
                }
            }

            Rectangle {
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: ThemeManager.sizes.hairline
                color: ThemeManager.colors.border
            }
        }

        RouteStack {
            objectName: "homePages"
            anchors.left: menuBar.right
            anchors.right: parent.right
            anchors.top: appBar.bottom
            anchors.bottom: parent.bottom
            navigator: view.controller.pages
        }
    }

    // Over the whole window while albums wait: a veil and the review on it.
    Item {
        id: awaitingLayer
        objectName: "awaitingLayer"
        anchors.fill: parent
        visible: !view.controller.isLoading && veil.opacity > 0

        Rectangle {
            id: veil
            anchors.fill: parent
            color: "black"
            opacity: view.controller.showsAwaiting ? 0.7 : 0
            Behavior on opacity { NumberAnimation { duration: 250 } }
        }
        // The veil takes the clicks meant for the shell and moves the window.
        WindowDragArea {
            anchors.fill: parent
            enabled: view.controller.showsAwaiting
        }
        RouteStack {
            objectName: "awaitingPages"
            anchors.fill: parent
            navigator: view.controller.awaitingPages
        }
    }

    // A purchase link pasted or dropped anywhere on the window is taken in as
    // a link that opened the program. A focused text field keeps its paste.
    // Ctrl is Command on macOS.
    Shortcut {
        sequences: ["Ctrl+V", "Shift+Ins"]
        onActivated: view.controller.pasteLink()
    }
    DropArea {
        id: linkDrop
        objectName: "linkDropArea"
        anchors.fill: parent
        keys: ["text/plain", "text/uri-list"]
        onDropped: (drop) => {
            drop.accept(Qt.CopyAction)
            view.controller.dropLink(drop.urls, drop.text)
        }
    }
    Rectangle {
        objectName: "linkDropFrame"
        anchors.fill: parent
        visible: linkDrop.containsDrag
        color: "transparent"
        border.color: ThemeManager.colors.selectedBorder
        border.width: ThemeManager.sizes.focusOutset
    }

    // Toasts rise above the queue's status bar.
    ToastHost {
        anchors.fill: parent
        anchors.bottomMargin: view.controller.selectedMenu === HomeController.DownloadsMenu ? 100 : 0
    }

    Loading {
        objectName: "homeLoading"
        anchors.centerIn: parent
        visible: view.controller.isLoading
    }
}
