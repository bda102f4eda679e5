import QtQuick
import QtQuick.Controls.Basic
import Zembra

// A button of the theme: filled with the primary colour, or outlined, with an
// optional glyph (assets/images/<glyph>.svg) before its text. Enter and
// Space press it when it has the focus.
Button {
    id: control

    property bool outlined: false
    property string glyph: ""
    property color glyphColor: outlined ? ThemeManager.textStyles.btnText.color : ThemeManager.textStyles.btnSelectedText.color

    // Short of room: less padding and no glyph.
    property bool compact: false

    // Two lines of text when the button is given less than its text's width.
    implicitHeight: Math.max(44, implicitContentHeight + 12)
    leftPadding: compact ? 10 : 20
    rightPadding: compact ? 10 : 20
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Accessible.ignored: !control.visible
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    Accessible.onPressAction: if (control.enabled) control.clicked()

    // The width with the text on one line, with the usual padding and glyph
    // (whether compact or not).
    readonly property real naturalWidth: Math.ceil(probe.implicitWidth) + 40 + (glyph.length > 0 ? 28 : 0)
    AppText {
        id: probe
        visible: false
        Accessible.ignored: true
        textStyle: control.outlined ? ThemeManager.textStyles.btnText : ThemeManager.textStyles.btnSelectedText
        text: control.text
    }

    // The narrowest width at which the text takes two lines of about even
    // length, broken between words (anywhere for text without spaces), with
    // the padding and the glyph, or, compact, the small padding alone.
    function twoLineWidth(compactFrame: bool): real {
        const frame = compactFrame ? 20 : 40 + (glyph.length > 0 ? 28 : 0)
        const words = text.split(" ")
        if (words.length < 2)
            return Math.ceil(metrics.advanceWidth(text) / 2 + metrics.font.pixelSize) + frame
        let best = 1e9
        for (let i = 1; i < words.length; ++i)
            best = Math.min(best, Math.max(metrics.advanceWidth(words.slice(0, i).join(" ")),
                                           metrics.advanceWidth(words.slice(i).join(" "))))
        return Math.ceil(best) + 2 + frame
    }
    FontMetrics {
        id: metrics
        font: control.outlined ? ThemeManager.textStyles.btnText.font : ThemeManager.textStyles.btnSelectedText.font
    }

    // The glyph and the text, centred.
    component Content: Item {
        id: content
        required property Button button
        readonly property AppButton appButton: button as AppButton
        readonly property bool hasGlyph: appButton && appButton.glyph.length > 0 && !appButton.compact

        // From the text's natural width, so that the button grows with it.
        implicitWidth: label.implicitWidth + (hasGlyph ? 28 : 0)
        implicitHeight: Math.max(label.height, 20)

        Row {
            anchors.centerIn: parent
            spacing: ThemeManager.sizes.spacingMedium
            AppIcon {
                visible: content.hasGlyph
                glyph: content.appButton ? content.appButton.glyph : ""
                width: ThemeManager.sizes.iconMedium
                height: ThemeManager.sizes.iconMedium
                color: content.appButton ? content.appButton.glyphColor : label.color
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                id: label
                textStyle: content.appButton && content.appButton.outlined ? ThemeManager.textStyles.btnText
                                                                           : ThemeManager.textStyles.btnSelectedText
                text: content.button.text
                width: Math.min(implicitWidth, content.width - (content.hasGlyph ? 28 : 0))
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    contentItem: Content {
        button: control
        // The disabled look: text and glyph dimmed with the frame.
        opacity: control.enabled ? 1 : 0.45
    }

    background: Rectangle {
        implicitWidth: ThemeManager.sizes.buttonMinWidth
        radius: ThemeManager.sizes.radiusControl
        opacity: control.enabled ? 1 : 0.45
        color: control.outlined ? (control.down || control.hovered ? ThemeManager.colors.btn : "transparent")
                                : ThemeManager.colors.btnSelected
        border.width: control.outlined ? 1 : 0
        border.color: ThemeManager.colors.btnBorder

        Rectangle {
            // Darkens or lightens the filled button while pressed or hovered.
            anchors.fill: parent
            radius: parent.radius
            visible: !control.outlined
            color: ThemeManager.colors.buttonTint
            opacity: control.down ? 0.25 : control.hovered ? 0.12 : 0
        }

        // The keyboard focus ring.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -ThemeManager.sizes.focusOutset
            radius: parent.radius + 4
            color: "transparent"
            border.width: 2
            border.color: ThemeManager.colors.selectedBorder
            visible: control.visualFocus
        }
    }
}
