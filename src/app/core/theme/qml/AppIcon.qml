import QtQuick
import Zembra
import QtQuick.Controls.impl

// One of the application's glyphs (assets/images/<glyph>.svg), drawn in one
// colour of the theme: AppIcon { glyph: "close"; color: ThemeManager.colors.btnIcon }
IconImage {
    property string glyph

    source: glyph.length > 0 ? "qrc:/assets/images/" + glyph + ".svg" : ""
    sourceSize.width: width
    sourceSize.height: height
    width: ThemeManager.sizes.iconLarge
    height: ThemeManager.sizes.iconLarge
    color: ThemeManager.colors.btnIcon
}
