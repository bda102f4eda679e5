#pragma once

#include "platform/window_manager.h"

#include <QPointer>
#include <QWindow>

#include <memory>

namespace zd::host {

// The window manager on Qt's own window calls. The title bar is the host's
// to style: the Linux host gives the window no frame (its app bar draws the
// window buttons and moves the window), the macOS host keeps the system's
// buttons in a hidden title bar.
class QtWindowManager : public platform::WindowManager {
 public:
  explicit QtWindowManager(QWindow* window);
  ~QtWindowManager() override;
  QCoro::Task<> ensureInitialized() override;
  QCoro::Task<> waitUntilReadyToShow(platform::WindowOptions options) override;
  void show() override;
  void focus() override;
  void restore() override;
  void minimize() override;
  void maximize() override;
  void unmaximize() override;
  bool isMaximized() const override;
  bool isFullScreen() const override;
  void setFullScreen(bool fullScreen) override;
  void center() override;
  void setMinimumSize(QSize size) override;
  QSize minimumSize() const override;
  void close() override;
  void startDragging() override;
  bool isVisible() const override;
  void hide() override;
  bool isActive() const override;
  void setCloseHandler(std::function<void()> handler) override;
  void setVisibilityListener(std::function<void(bool visible)> listener) override;

 protected:
  // Called before the window is first shown; the window keeps the frame the
  // host gave it unless a host overrides this.
  virtual void applyTitleBarStyle(const platform::WindowOptions& options);
  QWindow* window() const { return m_window; }

 private:
  QPointer<QWindow> m_window;
  std::unique_ptr<QObject> m_closeFilter;
  QMetaObject::Connection m_visibility;
};

}  // namespace zd::host
