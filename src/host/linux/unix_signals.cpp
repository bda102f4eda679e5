/*
 * Carries termination signals into the Qt event loop: the signal handler writes a byte to a socket
 * pair, and a notifier on the other end runs the callback. The application object must exist
 * first, as it owns the notifier.
 */
#include "linux/unix_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace zd::host {

namespace {
int g_pipe[2] = {-1, -1};

void onSignal(int) {
  const char c = 1;
  [[maybe_unused]] auto n = ::write(g_pipe[1], &c, 1);
}
}  // namespace

void quitOnTerminationSignals() {
  onTerminationSignals([]() { QCoreApplication::quit(); });
}

void onTerminationSignals(std::function<void()> handler) {
  // The first successful installation stays; later calls are ignored and their handler is dropped.
  if (g_pipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(),
                   [handler = std::move(handler)]() {
                     char c;
                     // One byte is taken per activation, so a second pending signal activates the
                     // notifier again.
                     [[maybe_unused]] auto n = ::read(g_pipe[0], &c, 1);
                     handler();
                   });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGHUP, &sa, nullptr);
}

}  // namespace zd::host
