#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

class QQuickWindow;

namespace zd {

class Logger;

// Base of the screen controllers. A controller lives as long as its route:
// the route's binding makes it, the route's view gets it as a required
// property, and it goes when the route is removed.
class BaseController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Controllers are made by their route's binding")
 public:
  explicit BaseController(const QString& loggerName, QObject* parent = nullptr);
  ~BaseController() override;

  // The route's view has been built.
  virtual void onInit() {}
  // The route has been removed; the controller is deleted once its view is gone.
  virtual void onClose() {}

  // The page showing this controller, while it exists.
  QQuickItem* view() const { return m_view; }
  QQuickWindow* window() const;

 protected:
  Logger& log() const;

 private:
  friend class RouteEntry;
  void attachView(QQuickItem* view) { m_view = view; }

  QString m_loggerName;
  QPointer<QQuickItem> m_view;
};

}  // namespace zd
