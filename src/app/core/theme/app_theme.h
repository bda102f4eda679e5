#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

namespace zd {

// The application-wide look built from the active palette: what the root
// element and the stock controls take when they have no slot of their own.
struct AppTheme {
  bool dark = false;
  QString fontFamily;
  QColor scaffoldBackground;  // window
  QColor background;          // general surfaces
  QColor bottomAppBar;
  QColor canvas;
  QColor primary;
  int appBarHeight = 100;
  QColor appBarBackground;
  QColor outlinedButtonForeground;
  // The palette handed to the stock controls.
  QPalette palette;
};

}  // namespace zd
