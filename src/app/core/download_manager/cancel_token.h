#pragma once

#include <QObject>
#include <QString>

namespace zd {

// Cancels the requests of one download attempt. Remembers why, so that an
// attempt that ends later can still tell a pause from a cancellation.
class CancelToken : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  void cancel(const QString& reason) {
    if (m_canceled) return;
    m_canceled = true;
    m_reason = reason;
    Q_EMIT canceled();
  }

  bool isCanceled() const { return m_canceled; }
  const QString& reason() const { return m_reason; }

 Q_SIGNALS:
  void canceled();

 private:
  bool m_canceled = false;
  QString m_reason;
};

}  // namespace zd
