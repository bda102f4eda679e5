#pragma once

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

class QThreadPool;

namespace zd {

// The threads that do the application's file work: copies, folder creation,
// free-space and writability checks, clean-up. A write to a slow stick or a
// network share can block for seconds, so the GUI thread never makes one.
QThreadPool& fileWorkPool();

// Runs `work` (a callable taking no arguments; it must not touch objects of
// the caller's thread) on the file-work pool. `co_await` the returned future:
// the coroutine resumes on its own thread with the result. Expected failures
// are values: a throw escaping `work` reaches the awaiting coroutine as an
// exception.
//
// Keep the future in a named variable and await that:
//     auto making = runFileWork([path] { return QDir().mkpath(path); });
//     const bool made = co_await making;
// g++ 12 can destroy a lambda made inside a co_await expression a second
// time later in the coroutine (seen as freed strings under valgrind).
template <typename F>
auto runFileWork(F work) {
  return QtConcurrent::run(&fileWorkPool(), std::move(work));
}

}  // namespace zd
