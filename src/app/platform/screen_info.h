/*
 * Interface that reports the displays and the primary one, each with full and available rectangles
 * and a scale factor.
 */
#pragma once

#include "platform/plugin.h"

#include <QList>
#include <QRect>

namespace zd::platform {

struct Display {
  QRect geometry;
  QRect availableGeometry;
  qreal scaleFactor = 1.0;
};

class ScreenInfo : public PluginOf<PluginKind::screenInfo> {
 public:
  virtual QList<Display> displays() const = 0;
  virtual Display primaryDisplay() const = 0;
};

}  // namespace zd::platform
