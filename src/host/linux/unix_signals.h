#pragma once

namespace zd::host {

// SIGINT, SIGTERM and SIGHUP quit the application through its event loop, so
// that pending log lines and stored data are written out.
void quitOnTerminationSignals();

}  // namespace zd::host
