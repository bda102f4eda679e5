#pragma once

#include "platform/plugin.h"

#include <QColor>

namespace zd::platform {

class SystemColors : public PluginOf<PluginKind::systemColors> {
 public:
  virtual QColor accentColor() const = 0;
  virtual bool isDarkMode() const = 0;
};

}  // namespace zd::platform
