#pragma once

#include "common/qt_window_manager.h"

class QWindow;

namespace zd::host {

// The window manager on macOS: the system's own window buttons in a hidden
// title bar over the content.
class MacWindowManager : public QtWindowManager {
 public:
  using QtWindowManager::QtWindowManager;

 protected:
  void applyTitleBarStyle(const platform::WindowOptions& options) override;
};

// The portable plugin set with macOS's own: the palette's appearance, the
// hidden title bar and the LaunchAgent. window may be null (no window: the
// window plugins are then left out).
void registerMacPlugins(QWindow* window);

}  // namespace zd::host
