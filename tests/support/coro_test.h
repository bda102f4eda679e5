#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <exception>
#include <optional>

namespace zd::test {

// Runs a task on a nested event loop and returns its result. A guard timer
// fails the test instead of waiting forever.
template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds guard = std::chrono::seconds(20)) {
  QEventLoop loop;
  bool done = false;
  bool timedOut = false;
  std::optional<T> value;
  std::exception_ptr error;
  auto wrapper = [&](QCoro::Task<T> t) -> QCoro::Task<> {
    try {
      value.emplace(co_await std::move(t));
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    loop.quit();
  }(std::move(task));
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

inline void runTask(QCoro::Task<> task, std::chrono::milliseconds guard = std::chrono::seconds(20)) {
  runTask([](QCoro::Task<> t) -> QCoro::Task<bool> {
    co_await std::move(t);
    co_return true;
  }(std::move(task)), guard);
}

// Processes events until the predicate holds or the time runs out.
template <typename Pred>
bool waitUntil(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  return QTest::qWaitFor(pred, int(timeout.count()));
}

}  // namespace zd::test
