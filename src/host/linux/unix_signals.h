#pragma once

#include <functional>

namespace zd::host {

// SIGINT, SIGTERM and SIGHUP quit the application through its event loop, so
// that pending log lines and stored data are written out.
void quitOnTerminationSignals();

// The same signals call handler on the event loop instead (once per signal).
void onTerminationSignals(std::function<void()> handler);

}  // namespace zd::host
