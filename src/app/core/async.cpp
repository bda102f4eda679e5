#include "core/async.h"

#include "core/logger.h"

#include <QCoreApplication>
#include <QThread>

namespace zd {

namespace {

void defaultHandler(std::exception_ptr error, const QString& where) {
  getLogger(QStringLiteral("Unhandled"))
      .severe(where.isEmpty() ? QStringLiteral("Unhandled error") : QStringLiteral("Unhandled error in ") + where,
              LogError::from(error));
}

UnhandledErrorHandler& handler() {
  static UnhandledErrorHandler h = defaultHandler;
  return h;
}

}  // namespace

void setUnhandledErrorHandler(UnhandledErrorHandler h) { handler() = h ? std::move(h) : defaultHandler; }

void reportUnhandledError(std::exception_ptr error, const QString& where) {
  // The handler (error reporting) lives on the main thread: an error of a
  // task on another thread (the transfer thread) is handed to it there.
  const QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() != app->thread()) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [error, where]() { reportUnhandledError(error, where); }, Qt::QueuedConnection);
    return;
  }
  try {
    handler()(error, where);
  } catch (...) {
    // A failing handler must never take the event loop down.
  }
}

namespace detail {
QCoro::Task<> runDetached(QCoro::Task<> task, QString where) {
  try {
    co_await std::move(task);
  } catch (...) {
    reportUnhandledError(std::current_exception(), where);
  }
}
}  // namespace detail

void fireAndForget(QCoro::Task<> task, const QString& where) {
  // The wrapper task is discarded: QCoro destroys its frame when it finishes.
  auto detached = detail::runDetached(std::move(task), where);
  Q_UNUSED(detached);
}

}  // namespace zd
