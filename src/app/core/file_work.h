#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

class QThreadPool;

namespace zd {

// The threads that do the application's file work: copies, folder creation,
// free-space and writability checks, clean-up. A write to a slow stick or a
// network share can block for seconds, so the GUI thread never makes one.
QThreadPool& fileWorkPool();

// Runs `work` (a callable taking no arguments; it must not touch objects of
// the caller's thread) on the file-work pool; the awaiting coroutine resumes
// on its own thread with the result. Expected failures are values: a throw
// escaping `work` reaches the awaiting coroutine as an exception.
template <typename F>
auto runFileWork(F work) -> QCoro::Task<std::invoke_result_t<F>> {
  using R = std::invoke_result_t<F>;
  auto future = QtConcurrent::run(&fileWorkPool(), std::move(work));
  if constexpr (std::is_void_v<R>) {
    co_await future;
  } else {
    co_return co_await future;
  }
}

}  // namespace zd
