#include "services/audio_convert/convert_queue.h"

#include "core/async.h"

#include <QPointer>

namespace zd {

void ConvertQueue::add(Operation operation) {
  m_pending.append(std::move(operation));
  if (!m_isRunning) fireAndForget(drain(), QStringLiteral("ConvertQueue.drain"));
}

void ConvertQueue::clear() { m_pending.clear(); }

QCoro::Task<> ConvertQueue::drain() {
  QPointer<ConvertQueue> self(this);
  m_isRunning = true;
  while (!m_pending.isEmpty()) {
    Operation operation = m_pending.takeFirst();
    ConvertJobPtr job;
    try {
      job = co_await operation();
    } catch (...) {
      // An operation is not expected to throw; one that does must not stop
      // the jobs behind it.
      reportUnhandledError(std::current_exception(), QStringLiteral("ConvertQueue operation"));
    }
    if (!self) co_return;
    if (job) emit converted(job);
    if (!self) co_return;
  }
  m_isRunning = false;
}

}  // namespace zd
