import QtQuick
import Zembra

// Text in one of the theme's text styles:
//   AppText { textStyle: ThemeManager.textStyles.windowTitle; text: ... }
// pixelSize, when set, changes only the style's size. (Setting font.pixelSize
// on an AppText would drop the style's font altogether.)
// Always plain text: titles, names and paths come from the store or the disk,
// and rich text would draw their markup and fetch the images they name.
Text {
    property ThemeTextStyle textStyle: ThemeManager.textStyles.bodyText1
    property int pixelSize: 0

    font: pixelSize > 0 ? Qt.font({ family: textStyle.font.family, weight: textStyle.font.weight,
                                     pixelSize: pixelSize, letterSpacing: textStyle.font.letterSpacing })
                        : textStyle.font
    color: textStyle.color
    lineHeight: textStyle.lineHeight
    elide: textStyle.ellipsis ? Text.ElideRight : Text.ElideNone
    textFormat: Text.PlainText
}
