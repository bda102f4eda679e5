#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <exception>
#include <optional>

namespace zd::test {

namespace detail {
// A plain coroutine function, not a capturing lambda: a lambda's captures live
// in the closure, which is gone while the coroutine is still suspended.
template <typename T>
QCoro::Task<> collect(QCoro::Task<T> task, std::optional<T>& value, std::exception_ptr& error, bool& done,
                      QEventLoop& loop) {
  try {
    value.emplace(co_await std::move(task));
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
  loop.quit();
}
}  // namespace detail

// Runs a task on a nested event loop and returns its result. A guard timer
// fails the test instead of waiting forever.
template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds guard = std::chrono::seconds(20)) {
  QEventLoop loop;
  bool done = false;
  bool timedOut = false;
  std::optional<T> value;
  std::exception_ptr error;
  auto wrapper = detail::collect(std::move(task), value, error, done, loop);
  if (!done) {
    QTimer::singleShot(guard, &loop, [&]() {
      timedOut = true;
      loop.quit();
    });
    loop.exec();
  }
  if (timedOut) throw std::runtime_error("task did not finish before the guard timer");
  if (error) std::rethrow_exception(error);
  return std::move(*value);
}

namespace detail {
inline QCoro::Task<bool> asBool(QCoro::Task<> task) {
  co_await std::move(task);
  co_return true;
}
}  // namespace detail

inline void runTask(QCoro::Task<> task, std::chrono::milliseconds guard = std::chrono::seconds(20)) {
  runTask(detail::asBool(std::move(task)), guard);
}

// Processes events until the predicate holds or the time runs out.
template <typename Pred>
bool waitUntil(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  return QTest::qWaitFor(pred, int(timeout.count()));
}

}  // namespace zd::test
