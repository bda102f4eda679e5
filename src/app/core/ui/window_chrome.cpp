/*
 * Carries the actions of the title bar and borders to the window. A press records the pointer
 * position and the window's geometry, then asks the platform to take over the move or resize. If
 * it declines, each later pointer position is applied to the recorded start until finish() ends
 * the drag. Measuring from the start rather than from the previous position keeps clamping from
 * adding up.
 */
#include "core/ui/window_chrome.h"

#include <algorithm>

namespace zd {

WindowChrome::WindowChrome(QObject* parent) : QObject(parent) {}

void WindowChrome::setWindow(QQuickWindow* window) {
  if (m_window == window) return;
  // Without this, state changes of the previous window would still emit maximizedChanged here.
  if (m_stateConnection) disconnect(m_stateConnection);
  m_window = window;
  if (window) m_stateConnection = connect(window, &QWindow::windowStateChanged, this, &WindowChrome::maximizedChanged);
  Q_EMIT windowChanged();
  Q_EMIT maximizedChanged();
}

bool WindowChrome::isMaximized() const { return m_window && (m_window->windowStates() & Qt::WindowMaximized); }

void WindowChrome::minimize() {
  if (m_window) m_window->showMinimized();
}

void WindowChrome::toggleMaximized() {
  if (!m_window) return;
  if (isMaximized()) {
    m_window->showNormal();
  } else {
    m_window->showMaximized();
  }
}

void WindowChrome::close() {
  if (m_window) m_window->close();
}

void WindowChrome::startMove(QPointF screenPos) {
  if (!m_window) return;
  m_drag = Drag::move;
  m_pressPos = screenPos.toPoint();
  m_startGeometry = m_window->geometry();
  // Answers false without a window manager, and on some X11 setups.
  m_systemHandled = m_window->startSystemMove();
}

void WindowChrome::moveTo(QPointF screenPos) {
  if (!m_window || m_drag != Drag::move || m_systemHandled) return;
  // A maximised window keeps its place.
  if (isMaximized()) return;
  m_window->setPosition(m_startGeometry.topLeft() + (screenPos.toPoint() - m_pressPos));
}

void WindowChrome::startResize(int edges, QPointF screenPos) {
  if (!m_window || isMaximized()) return;
  m_drag = Drag::resize;
  m_edges = Qt::Edges(edges);
  m_pressPos = screenPos.toPoint();
  m_startGeometry = m_window->geometry();
  m_systemHandled = m_window->startSystemResize(m_edges);
}

void WindowChrome::resizeTo(QPointF screenPos) {
  if (!m_window || m_drag != Drag::resize || m_systemHandled) return;
  m_window->setGeometry(resized(m_startGeometry, m_edges, screenPos.toPoint() - m_pressPos, m_window->minimumSize()));
}

void WindowChrome::finish() {
  m_drag = Drag::none;
  m_systemHandled = false;
}

QRect WindowChrome::resized(const QRect& start, Qt::Edges edges, QPoint delta, QSize minimum) {
  const int minW = std::max(1, minimum.width());
  const int minH = std::max(1, minimum.height());
  int left = start.left();
  int top = start.top();
  // One past the last pixel, unlike QRect::right(), so that right - left is the width.
  int right = start.x() + start.width();
  int bottom = start.y() + start.height();
  // The moved edge stops at the minimum instead of pushing the opposite one: with left 100, right
  // 500, a minimum width of 200 and a delta of 350, left becomes min(450, 300) = 300 and the width
  // 200.
  if (edges & Qt::LeftEdge) left = std::min(left + delta.x(), right - minW);
  if (edges & Qt::RightEdge) right = std::max(right + delta.x(), left + minW);
  if (edges & Qt::TopEdge) top = std::min(top + delta.y(), bottom - minH);
  if (edges & Qt::BottomEdge) bottom = std::max(bottom + delta.y(), top + minH);
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace zd
