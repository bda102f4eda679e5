#include "common/qt_window_manager.h"

#include "platform/plugin_registry.h"
#include "platform/screen_info.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace zd::host {

namespace {
// Turns the window's close event into a call of the handler; the window
// stays. Quitting the application closes its windows first (and a refused
// close would cancel the quit), so while the application quits, closes pass.
class CloseFilter : public QObject {
 public:
  CloseFilter(QWindow* window, std::function<void()> handler) : m_window(window), m_handler(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
      m_quitting = true;
      // Still running on the next turn of the loop: the quit was refused.
      QMetaObject::invokeMethod(
          this, [this]() { m_quitting = false; }, Qt::QueuedConnection);
      return false;
    }
    // Filtering the application sees every object's events: only the window's close counts.
    if (event->type() != QEvent::Close || m_quitting || watched != m_window) return false;
    event->ignore();
    // The decision may open a dialog or quit: not inside the window's event.
    QMetaObject::invokeMethod(
        this, [this]() { m_handler(); }, Qt::QueuedConnection);
    return true;
  }

 private:
  QObject* m_window;
  std::function<void()> m_handler;
  bool m_quitting = false;
};
}  // namespace

QtWindowManager::QtWindowManager(QWindow* window) : m_window(window) {}

QtWindowManager::~QtWindowManager() {
  QObject::disconnect(m_visibility);
  setCloseHandler({});
}

QCoro::Task<> QtWindowManager::ensureInitialized() { co_return; }

QCoro::Task<> QtWindowManager::waitUntilReadyToShow(platform::WindowOptions options) {
  if (!m_window) co_return;
  if (isFullScreen()) setFullScreen(false);
  if (isMaximized()) unmaximize();
  restore();
  // The title bar first: it can change how much of the frame the content has.
  applyTitleBarStyle(options);
  if (options.minimumSize) setMinimumSize(*options.minimumSize);
  if (options.center) center();
  co_return;
}

void QtWindowManager::applyTitleBarStyle(const platform::WindowOptions&) {}

void QtWindowManager::show() {
  if (m_window) m_window->show();
}

void QtWindowManager::focus() {
  if (!m_window) return;
  m_window->raise();
  m_window->requestActivate();
}

void QtWindowManager::restore() {
  if (m_window && (m_window->windowStates() & Qt::WindowMinimized)) {
    m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
  }
}

void QtWindowManager::minimize() {
  if (m_window) m_window->showMinimized();
}

void QtWindowManager::maximize() {
  if (m_window) m_window->showMaximized();
}

void QtWindowManager::unmaximize() {
  if (m_window) m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMaximized);
}

bool QtWindowManager::isMaximized() const { return m_window && (m_window->windowStates() & Qt::WindowMaximized); }
bool QtWindowManager::isFullScreen() const { return m_window && (m_window->windowStates() & Qt::WindowFullScreen); }

void QtWindowManager::setFullScreen(bool fullScreen) {
  if (!m_window) return;
  if (fullScreen) {
    m_window->showFullScreen();
  } else {
    m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowFullScreen);
  }
}

void QtWindowManager::center() {
  if (!m_window) return;
  QRect area;
  if (auto* screens = platform::plugin<platform::ScreenInfo>()) area = screens->primaryDisplay().availableGeometry;
  if (area.isEmpty() && m_window->screen()) area = m_window->screen()->availableGeometry();
  if (area.isEmpty()) return;
  // Centre the whole frame; the position set is that of the content.
  const QRect frame = m_window->frameGeometry();
  const QPoint contentOffset = m_window->position() - frame.topLeft();
  const QPoint topLeft(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
  m_window->setPosition(topLeft + contentOffset);
}

void QtWindowManager::setMinimumSize(QSize size) {
  if (!m_window) return;
  m_window->setMinimumSize(size);
  if (m_window->width() < size.width() || m_window->height() < size.height()) {
    m_window->resize(m_window->size().expandedTo(size));
  }
}

QSize QtWindowManager::minimumSize() const { return m_window ? m_window->minimumSize() : QSize(); }

void QtWindowManager::close() {
  if (m_window) m_window->close();
}

void QtWindowManager::startDragging() {
  if (m_window) m_window->startSystemMove();
}

bool QtWindowManager::isVisible() const { return m_window && m_window->isVisible(); }

void QtWindowManager::hide() {
  if (m_window) m_window->hide();
}

bool QtWindowManager::isActive() const { return m_window && m_window->isVisible() && m_window->isActive(); }

void QtWindowManager::setCloseHandler(std::function<void()> handler) {
  if (m_closeFilter) {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(m_closeFilter.get());
    m_closeFilter.reset();
  }
  if (!handler || !m_window) return;
  m_closeFilter = std::make_unique<CloseFilter>(m_window, std::move(handler));
  if (auto* app = QCoreApplication::instance()) app->installEventFilter(m_closeFilter.get());
}

void QtWindowManager::setVisibilityListener(std::function<void(bool visible)> listener) {
  QObject::disconnect(m_visibility);
  if (!m_window || !listener) return;
  m_visibility = QObject::connect(m_window, &QWindow::visibleChanged, m_window, std::move(listener));
}

}  // namespace zd::host
