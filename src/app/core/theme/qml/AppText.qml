import QtQuick
import Zembra

// Text in one of the theme's text styles:
//   AppText { textStyle: ThemeManager.textStyles.windowTitle; text: ... }
Text {
    property ThemeTextStyle textStyle: ThemeManager.textStyles.bodyText1

    font: textStyle.font
    color: textStyle.color
    lineHeight: textStyle.lineHeight
    elide: textStyle.ellipsis ? Text.ElideRight : Text.ElideNone
}
