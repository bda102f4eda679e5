#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>

namespace zd {

// Receives an error that escaped a task started without waiting. The default
// handler logs it at SEVERE on the logger "Unhandled"; error reporting replaces it.
using UnhandledErrorHandler = std::function<void(std::exception_ptr error, const QString& where)>;
void setUnhandledErrorHandler(UnhandledErrorHandler handler);
void reportUnhandledError(std::exception_ptr error, const QString& where);

namespace detail {
QCoro::Task<> runDetached(QCoro::Task<> task, QString where);
}

// Starts a task without waiting for it. The task runs to completion; an
// exception escaping it goes to the unhandled-error handler instead of being
// lost. Every "start without waiting" of the application goes through here.
void fireAndForget(QCoro::Task<> task, const QString& where = {});

template <typename T>
void fireAndForget(QCoro::Task<T> task, const QString& where = {}) {
  fireAndForget([](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(task)), where);
}

}  // namespace zd
