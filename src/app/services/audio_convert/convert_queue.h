#pragma once

#include "services/audio_convert/convert_job.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>

namespace zd {

// First-in, first-out queue of conversions: one runs at a time, and each
// finished job is announced on converted in the order the jobs were added.
class ConvertQueue : public QObject {
  Q_OBJECT
 public:
  using Operation = std::function<QCoro::Task<ConvertJobPtr>()>;

  using QObject::QObject;

  // Appends the operation and starts draining when idle.
  void add(Operation operation);
  // Drops every operation that has not started; a running one still finishes
  // and is announced.
  void clear();

  bool isRunning() const { return m_isRunning; }
  int pendingCount() const { return int(m_pending.size()); }

 signals:
  void converted(zd::ConvertJobPtr job);

 private:
  QCoro::Task<> drain();

  QList<Operation> m_pending;
  bool m_isRunning = false;
};

}  // namespace zd
