/*
 * Interface through which the application sets the smallest and the largest size of its window.
 */
#pragma once

#include "platform/plugin.h"

#include <QSize>

namespace zd::platform {

class WindowSizeLimits : public PluginOf<PluginKind::windowSizeLimits> {
 public:
  virtual void setMinWindowSize(QSize size) = 0;
  virtual void setMaxWindowSize(QSize size) = 0;
};

}  // namespace zd::platform
