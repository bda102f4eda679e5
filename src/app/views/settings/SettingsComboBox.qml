import QtQuick
import QtQuick.Controls.Basic
import Zembra

// A drop-down list of the settings page. Its closed box always shows
// shownText. The model is a list of {text, header}: entries whose header is
// true are group headers that cannot be chosen. chosen(index) tells which
// entry the user picked.
ComboBox {
    id: control

    property string shownText
    signal chosen(int index)

    function isHeader(index) {
        const entry = index >= 0 && index < control.count ? control.model[index] : undefined
        return entry !== undefined && entry.header === true
    }

    implicitWidth: ThemeManager.sizes.comboWidth
    implicitHeight: ThemeManager.sizes.comboHeight
    textRole: "text"
    displayText: control.shownText
    focusPolicy: Qt.StrongFocus
    Accessible.onPressAction: control.popup.open()

    onActivated: (index) => {
        if (!control.isHeader(index))
            control.chosen(index)
    }

    contentItem: AppText {
        leftPadding: ThemeManager.sizes.spacingGroup
        rightPadding: control.indicator.width + 8
        verticalAlignment: Text.AlignVCenter
        text: control.displayText
        textStyle: ThemeManager.textStyles.subtitleFour
        elide: Text.ElideRight
    }

    indicator: AppIcon {
        x: control.width - width - 10
        y: (control.height - height) / 2
        glyph: control.popup.visible ? "arrow_drop_up" : "arrow_drop_down"
        color: ThemeManager.colors.btnIcon
    }

    background: Rectangle {
        radius: ThemeManager.sizes.radiusControl
        color: ThemeManager.colors.txtBoxBg
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? ThemeManager.colors.accent : ThemeManager.colors.txtBoxBorder
    }

    // Entries read only their own data and their list: delegates cannot see
    // this control's id.
    delegate: ItemDelegate {
        id: entry

        required property var modelData
        required property int index
        readonly property bool isHeader: entry.modelData.header === true

        objectName: (ListView.view ? ListView.view.objectName : "") + entry.index
        width: ListView.view ? ListView.view.width : implicitWidth
        enabled: !entry.isHeader
        highlighted: entry.ListView.isCurrentItem
        Accessible.name: entry.modelData.text
        Accessible.onPressAction: if (entry.enabled) entry.clicked()

        contentItem: AppText {
            text: entry.modelData.text
            textStyle: entry.isHeader ? ThemeManager.textStyles.subtitleTwo : ThemeManager.textStyles.subtitleFour
            leftPadding: entry.isHeader ? 0 : 8
            elide: Text.ElideRight
        }

        background: Rectangle {
            color: entry.highlighted && !entry.isHeader ? ThemeManager.colors.pathArea : "transparent"
            radius: ThemeManager.sizes.radiusMedium
        }
    }

    popup: Popup {
        y: control.height + 4
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 440)
        padding: ThemeManager.sizes.spacingSmall

        contentItem: ListView {
            objectName: control.objectName + "Entry"
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
        }

        background: Rectangle {
            radius: ThemeManager.sizes.radiusControl
            color: ThemeManager.colors.background
            border.width: 1
            border.color: ThemeManager.colors.border
        }
    }
}
