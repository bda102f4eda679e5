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

namespace detail {
template <typename R>
QCoro::Task<R> awaitFileWork(QFuture<R> future) {
  if constexpr (std::is_void_v<R>) {
    co_await future;
  } else {
    co_return co_await future;
  }
}
}  // namespace detail

// Runs `work` (a callable taking no arguments; it must not touch objects of
// the caller's thread) on the file-work pool; the awaiting coroutine resumes
// on its own thread with the result. Expected failures are values: a throw
// escaping `work` reaches the awaiting coroutine as an exception. Functions
// made to be called only from such a callable end their names in "Blocking".
//
// `work` must be a named callable: g++ 12 destroys a lambda written inside a
// co_await expression twice (its captured values are released twice, which
// corrupts memory), so `co_await runFileWork([=] { ... })` is refused here:
//   const auto probe = [path] { return QFileInfo::exists(path); };
//   const bool exists = co_await runFileWork(probe);
template <typename F>
auto runFileWork(F&& work) -> QCoro::Task<std::invoke_result_t<std::decay_t<F>>> {
  static_assert(std::is_lvalue_reference_v<F>,
                "runFileWork: name the callable first (g++ 12 destroys a lambda written inside a co_await "
                "expression twice)");
  return detail::awaitFileWork(QtConcurrent::run(&fileWorkPool(), std::decay_t<F>(work)));
}

}  // namespace zd
