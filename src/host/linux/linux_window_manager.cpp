/*
 * Drives a single QWindow through Qt's window states and geometry calls. The window may be null:
 * actions then do nothing and queries answer false or an invalid size. waitUntilReadyToShow()
 * brings the window into a plain state and applies size and position, but leaves showing it to
 * show().
 */
#include "linux/linux_plugins.h"

#include "platform/plugin_registry.h"

#include <QGuiApplication>
#include <QScreen>

namespace zd::host {

QCoro::Task<> LinuxWindowManager::ensureInitialized() { co_return; }

QCoro::Task<> LinuxWindowManager::waitUntilReadyToShow(platform::WindowOptions options) {
  if (!m_window) co_return;
  // Frameless windows keep their buttons in the app bar; the flag is set by the host.
  if (isFullScreen()) setFullScreen(false);
  // Full screen and maximized are left before sizing and centring, which are meant for a normal
  // window.
  if (isMaximized()) unmaximize();
  restore();
  // The minimum comes before centring because it may enlarge the window, and center() works from
  // the current frame size.
  if (options.minimumSize) setMinimumSize(*options.minimumSize);
  if (options.center) center();
  co_return;
}

void LinuxWindowManager::show() {
  if (m_window) m_window->show();
}

void LinuxWindowManager::focus() {
  if (!m_window) return;
  m_window->raise();
  m_window->requestActivate();
}

void LinuxWindowManager::restore() {
  if (m_window && (m_window->windowStates() & Qt::WindowMinimized)) {
    // Only the minimized bit is cleared, so a window that was maximized before comes back
    // maximized.
    m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
  }
}

void LinuxWindowManager::minimize() {
  if (m_window) m_window->showMinimized();
}

void LinuxWindowManager::maximize() {
  if (m_window) m_window->showMaximized();
}

void LinuxWindowManager::unmaximize() {
  if (m_window) m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMaximized);
}

bool LinuxWindowManager::isMaximized() const { return m_window && (m_window->windowStates() & Qt::WindowMaximized); }
bool LinuxWindowManager::isFullScreen() const { return m_window && (m_window->windowStates() & Qt::WindowFullScreen); }

void LinuxWindowManager::setFullScreen(bool fullScreen) {
  if (!m_window) return;
  if (fullScreen) {
    m_window->showFullScreen();
  } else {
    m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowFullScreen);
  }
}

void LinuxWindowManager::center() {
  if (!m_window) return;
  QRect area;
  if (auto* screens = platform::plugin<platform::ScreenInfo>()) area = screens->primaryDisplay().availableGeometry;
  // The window's own screen is the fallback when no screen plugin is registered or it reports an
  // empty area.
  if (area.isEmpty() && m_window->screen()) area = m_window->screen()->availableGeometry();
  if (area.isEmpty()) return;
  // Centre the whole frame; the position set is that of the content.
  const QRect frame = m_window->frameGeometry();
  // With the content at (110,130) and the frame at (100,100) the offset is (10,30). An 820x640
  // frame in a 1920x1080 area at the origin belongs at (550,220), so the content is set to
  // (560,250).
  const QPoint contentOffset = m_window->position() - frame.topLeft();
  const QPoint topLeft(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
  m_window->setPosition(topLeft + contentOffset);
}

void LinuxWindowManager::setMinimumSize(QSize size) {
  if (!m_window) return;
  m_window->setMinimumSize(size);
  if (m_window->width() < size.width() || m_window->height() < size.height()) {
    // Each side grows only if too small: 500x900 with a minimum of 800x600 becomes 800x900.
    m_window->resize(m_window->size().expandedTo(size));
  }
}

QSize LinuxWindowManager::minimumSize() const { return m_window ? m_window->minimumSize() : QSize(); }

void LinuxWindowManager::close() {
  if (m_window) m_window->close();
}

void LinuxWindowManager::startDragging() {
  if (m_window) m_window->startSystemMove();
}

bool LinuxWindowManager::isVisible() const { return m_window && m_window->isVisible(); }

}  // namespace zd::host
