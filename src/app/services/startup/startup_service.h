#pragma once

#include "core/registry.h"

#include <QString>

namespace zd {

// Restores the download list of the previous run and cleans up what an
// interrupted run left behind.
class StartupService : public Service {
  Q_OBJECT
 public:
  using Service::Service;
  // True when the application may start.
  virtual QCoro::Task<bool> startupCheck() = 0;
  virtual QCoro::Task<> deletePartialFiles(QString folder) = 0;
};

}  // namespace zd
