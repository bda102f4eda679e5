#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>

namespace zd {

// What the frameless window's own title bar and borders do: minimise,
// maximise or restore, close, move with the pointer and resize from an edge
// or corner. The window manager moves and resizes when it can; without one
// (or when it declines) the window follows the pointer itself.
class WindowChrome : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
  Q_PROPERTY(bool maximized READ isMaximized NOTIFY maximizedChanged)
 public:
  explicit WindowChrome(QObject* parent = nullptr);

  QQuickWindow* window() const { return m_window; }
  void setWindow(QQuickWindow* window);
  bool isMaximized() const;

  Q_INVOKABLE void minimize();
  Q_INVOKABLE void toggleMaximized();
  // Closes the window; the application keeps running.
  Q_INVOKABLE void close();

  // A press on a drag area at a position on the screen, then the pointer's
  // moves until it is released.
  Q_INVOKABLE void startMove(QPointF screenPos);
  Q_INVOKABLE void moveTo(QPointF screenPos);
  // A press on an edge or corner (Qt::Edges as a number), then the moves.
  Q_INVOKABLE void startResize(int edges, QPointF screenPos);
  Q_INVOKABLE void resizeTo(QPointF screenPos);
  Q_INVOKABLE void finish();

  // Whether the window manager took the last move or resize.
  bool systemHandled() const { return m_systemHandled; }

  // The geometry after dragging edges by delta, kept at least minimum
  // (the opposite edges stay where they are).
  static QRect resized(const QRect& start, Qt::Edges edges, QPoint delta, QSize minimum);

 Q_SIGNALS:
  void windowChanged();
  void maximizedChanged();

 private:
  enum class Drag { none, move, resize };
  QPointer<QQuickWindow> m_window;
  QMetaObject::Connection m_stateConnection;
  Drag m_drag = Drag::none;
  bool m_systemHandled = false;
  Qt::Edges m_edges;
  QPoint m_pressPos;
  QRect m_startGeometry;
};

}  // namespace zd
