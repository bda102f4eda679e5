#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace zd {

// One text style slot: family, size in logical pixels, CSS weight, optional
// line height (a multiple of the font's natural line height; 0 for natural),
// colour and whether overflowing text ends in an ellipsis.
struct TextStyle {
  QString family;
  int size = 14;
  int weight = 400;
  qreal lineHeight = 0;
  QColor color;
  bool ellipsis = false;

  QFont font() const;
  bool operator==(const TextStyle&) const = default;
};

}  // namespace zd
