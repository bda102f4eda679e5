#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QTimer>

class QQmlEngine;
class QJSEngine;

namespace zd {

// Short notes at the bottom of the window that go by themselves. One for
// the application, held by its registry; QML reaches it as the singleton
// Toasts and shows the current one (ToastHost).
class Toasts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
 public:
  explicit Toasts(QObject* parent);

  bool isShown() const { return m_shown; }
  QString title() const { return m_title; }
  QString message() const { return m_message; }

  // Shows the note for the given time; a newer one takes its place.
  Q_INVOKABLE void show(const QString& title, const QString& message, int milliseconds = 1200);
  Q_INVOKABLE void hide();

  static Toasts* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

 Q_SIGNALS:
  void changed();

 private:
  QTimer m_timer;
  bool m_shown = false;
  QString m_title;
  QString m_message;
};

}  // namespace zd
