#pragma once

#include "headless/launch_options.h"

#include <functional>

namespace zd {

// Runs the application without a window: the entry point's preparations, the
// services, then the headless run. done receives the exit status.
void startHeadless(LaunchOptions options, std::function<void(int)> done);
// Ctrl+C or a termination signal during a headless run.
void interruptHeadless();

}  // namespace zd
