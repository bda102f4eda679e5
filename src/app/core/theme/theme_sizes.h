#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

// The sizes and spacings every screen takes its layout from, next to the
// colours and text styles: X(name, value in device-independent pixels). QML
// reads them as ThemeManager.sizes.<name>; the list is the one place that
// names them. The columns of the album lists are described apart, in
// AlbumColumns and the lists' own columns.

// clang-format off
#define ZD_THEME_SIZES(X) \
  /* Gaps between items, margins and paddings, smallest first. */ \
  X(spacingTiny, 2)        /* between two lines of one label */ \
  X(spacingXSmall, 4)      /* between a title and its note */ \
  X(spacingSmall, 6)       /* between a heading and its subtitle */ \
  X(spacingMedium, 8)      /* between an icon and its text */ \
  X(spacingRegular, 10)    /* inside a field, between its parts */ \
  X(spacingLarge, 12)      /* between buttons side by side */ \
  X(spacingGroup, 14)      /* between the items of a bar or a card's title and body */ \
  X(spacingXLarge, 16)     /* between a label and its field */ \
  X(spacingList, 18)       /* between the entries of a side list and a dialog's blocks */ \
  X(spacingMenu, 20)       /* between the side menu's entries */ \
  X(spacingSection, 24)    /* around a card's content and between sections */ \
  X(spacingBlock, 28)      /* a dialog's padding, above the side menu and below a footer */ \
  X(spacingHeader, 32)     /* above a page's heading */ \
  X(pageMargin, 40)        /* a page's side margins */ \
  /* Corners. */ \
  X(radiusSmall, 4) \
  X(radiusMedium, 6)       /* menus, tooltips, small buttons */ \
  X(radiusControl, 8)      /* buttons and fields */ \
  X(radiusList, 10)        /* list frames and menu entries */ \
  X(radiusCard, 12)        /* cards, dialogs and toasts */ \
  X(radiusPanel, 16)       /* a pop-in page */ \
  /* Lines. */ \
  X(hairline, 1)           /* dividers and borders */ \
  X(strokeWidth, 1.5)      /* the lines of a drawn glyph */ \
  X(progressHeight, 3)     /* an album's progress bar */ \
  X(shadowHeight, 8)       /* the soft shadow above a bar */ \
  X(focusOutset, 4)        /* how far a focus ring stands out of its control */ \
  /* Glyphs and marks. */ \
  X(dotSize, 10)           /* a state dot and the loading dots */ \
  X(iconSmall, 18) \
  X(iconMedium, 20) \
  X(iconLarge, 24) \
  /* Controls. */ \
  X(buttonSmall, 28)       /* a small icon button in a list header or row */ \
  X(buttonIcon, 32)        /* an icon button */ \
  X(buttonRound, 36)       /* a round action button or number choice */ \
  X(controlHeightCompact, 34) \
  X(controlHeight, 40) \
  X(comboHeight, 42) \
  X(comboWidth, 260) \
  X(menuEntrySize, 44) \
  X(fieldHeight, 46) \
  X(rowHeight, 48)         /* a form row and a list's header */ \
  X(labelHeight, 20)       /* a state label and a count badge */ \
  X(buttonMinWidth, 120) \
  X(folderFieldWidth, 420) \
  X(switchWidth, 46) \
  X(switchHeight, 26) \
  X(switchKnob, 18) \
  X(windowButtonWidth, 46) \
  X(windowGlyphSize, 10)   /* the window buttons' drawn glyphs */ \
  X(windowGlyphWidth, 14) \
  X(minimizeGlyphWidth, 12) \
  /* Areas. */ \
  X(sideBarWidth, 100)     /* the side menu and the logo above it */ \
  X(logoHeight, 88) \
  X(settingsNavWidth, 210) \
  X(statusBarHeight, 100) \
  X(queueHeaderHeight, 52) \
  X(dialogWidth, 500) \
  X(dialogIconSize, 48) \
  X(themePreviewWidth, 160) \
  X(themePreviewHeight, 100) \
  X(coverSize, 65) \
  X(splashLogoHeight, 65) \
  X(busySize, 40)
// clang-format on

namespace zd {

// The sizes for QML: one constant property per size, named as in the list.
class ThemeSizes : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Read from ThemeManager")
#define ZD_SIZE_PROPERTY(name, value) Q_PROPERTY(qreal name READ name CONSTANT)
  ZD_THEME_SIZES(ZD_SIZE_PROPERTY)
#undef ZD_SIZE_PROPERTY

 public:
  using QObject::QObject;

#define ZD_SIZE_GETTER(name, value) \
  static constexpr qreal name() { return value; }
  ZD_THEME_SIZES(ZD_SIZE_GETTER)
#undef ZD_SIZE_GETTER
};

}  // namespace zd
