/*
 * Starts a headless run as a coroutine and passes interrupts on to it. zd::main does the shared
 * start-up and calls makeServices in place of building the window's root, which yields the
 * registry for the HeadlessRunner. An interrupt that comes before the runner exists is kept in a
 * flag.
 */
#include "headless_main.h"

#include "core/async.h"
#include "core/logger.h"
#include "core/registry.h"
#include "headless/headless_runner.h"
#include "main.h"
#include "services/services_bindings.h"

#include <QCoreApplication>
#include <QPointer>

namespace zd {

namespace {

// QPointer turns null when the runner is deleted, so interruptHeadless() does not call a dead
// object.
QPointer<HeadlessRunner>& currentRunner() {
  static QPointer<HeadlessRunner> runner;
  return runner;
}

bool& interruptedEarly() {
  static bool early = false;
  return early;
}

QCoro::Task<> runHeadless(LaunchOptions options, std::function<void(int)> done) {
  // The terminal shows the progress; the log file still gets every record.
  setConsoleLevel(Level::off);
  Registry* registry = nullptr;
  AppRunner makeServices = [&registry](Registry& made) {
    registry = &made;
    ServicesBindings::dependencies(made);
  };
  QStringList arguments;
  if (options.link) arguments << *options.link;
  co_await zd::main(arguments, nullptr, makeServices);
  // Still null if start-up ended without calling makeServices.
  if (!registry) {
    done(HeadlessRunner::kStartupFailed);
    co_return;
  }
  auto* runner = new HeadlessRunner(*registry, std::move(options), stdout, stderr, QCoreApplication::instance());
  currentRunner() = runner;
  QObject::connect(runner, &HeadlessRunner::finished, runner, [done](int code) { done(code); });
  // Read once the runner is registered; later interrupts reach it directly.
  if (interruptedEarly()) {
    done(HeadlessRunner::kInterrupted);
    co_return;
  }
  runner->start();
}

}  // namespace

void startHeadless(LaunchOptions options, std::function<void(int)> done) {
  fireAndForget(runHeadless(std::move(options), std::move(done)), QStringLiteral("headless"));
}

void interruptHeadless() {
  if (HeadlessRunner* runner = currentRunner()) {
    runner->interrupt();
  } else {
    interruptedEarly() = true;
  }
}

}  // namespace zd
