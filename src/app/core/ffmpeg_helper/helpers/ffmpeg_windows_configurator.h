#pragma once

#include <QCoroTask>

namespace zd {

// Prepares an ffmpeg of its own where the platform has none to offer. Here
// ffmpeg comes from the system, so there is nothing to do.
class FFMpegWindowsConfigurator {
 public:
  QCoro::Task<> initialize() { co_return; }
};

}  // namespace zd
