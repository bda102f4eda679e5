#pragma once

#include <QtGlobal>

#include <chrono>

namespace zd {

// Hands Qt's and QML's own messages (warnings of the engine, of bindings, of
// the network stack) to the loggers "Qt" and "QML", so that they reach
// logs.txt. The handler that was installed before keeps receiving every
// message (the console, or a test's checks). A burst is cut down to the rate
// below; what was dropped is counted in one WARNING line once messages flow
// again, so that a binding loop cannot flood the log.
struct QtMessageLimits {
  int burst = 50;                         // messages let through at once
  std::chrono::milliseconds refill{100};  // one more message allowed per refill period
};

void installQtMessageHandler(QtMessageLimits limits = {});
// Restores the handler that was there before (tests).
void removeQtMessageHandler();

}  // namespace zd
