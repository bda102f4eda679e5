#pragma once

#include "platform/plugin.h"

#include <optional>

namespace zd::platform {

// The application's entry in the taskbar or dock: a progress bar and a count.
class TaskbarProgress : public PluginOf<PluginKind::taskbarProgress> {
 public:
  // progress between 0 and 1, nothing to hide the bar; count 0 hides the count.
  virtual void update(std::optional<double> progress, int count) = 0;
};

}  // namespace zd::platform
