import QtQuick
import QtQuick.Controls.Basic
import Zembra

// A tooltip in the theme's colours: the inverse of the page, like a label
// held over it.
ToolTip {
    id: tip

    delay: 1000
    padding: ThemeManager.sizes.spacingMedium
    contentItem: Text {
        text: tip.text
        font: ThemeManager.textStyles.bodyText1.font
        color: ThemeManager.colors.background
        wrapMode: Text.Wrap
        // It shows titles and paths in full: never markup.
        textFormat: Text.PlainText
    }
    background: Rectangle {
        radius: ThemeManager.sizes.radiusMedium
        color: ThemeManager.colors.primaryText
    }
}
