#pragma once

#include "platform/plugin.h"

#include <QCoroTask>
#include <QSize>

#include <functional>
#include <optional>

namespace zd::platform {

struct WindowOptions {
  bool titleBarHidden = false;
  bool windowButtonsVisible = true;
  bool center = false;
  std::optional<QSize> minimumSize;
  bool skipTaskbar = false;
};

// The one application window.
class WindowManager : public PluginOf<PluginKind::windowManager> {
 public:
  virtual QCoro::Task<> ensureInitialized() = 0;
  // Applies the options (leaving full screen, un-maximising and restoring
  // first), then completes when the window may be shown.
  virtual QCoro::Task<> waitUntilReadyToShow(WindowOptions options) = 0;
  virtual void show() = 0;
  virtual void focus() = 0;
  virtual void restore() = 0;
  virtual void minimize() = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual bool isMaximized() const = 0;
  virtual bool isFullScreen() const = 0;
  virtual void setFullScreen(bool fullScreen) = 0;
  virtual void center() = 0;
  virtual void setMinimumSize(QSize size) = 0;
  virtual QSize minimumSize() const = 0;
  virtual void close() = 0;
  // Moves the window with the pointer (for a custom title bar).
  virtual void startDragging() = 0;
  virtual bool isVisible() const = 0;

  // Hides the window; the application keeps running.
  virtual void hide() {}
  // The window has the keyboard focus of the desktop.
  virtual bool isActive() const { return isVisible(); }
  // Called instead of closing when the user closes the window (its close
  // button, the desktop's close): the handler decides what happens. Without
  // one, closing hides the window.
  virtual void setCloseHandler(std::function<void()> handler) { (void)handler; }
  // Called with the window's visibility whenever it changes.
  virtual void setVisibilityListener(std::function<void(bool visible)> listener) { (void)listener; }
};

}  // namespace zd::platform
