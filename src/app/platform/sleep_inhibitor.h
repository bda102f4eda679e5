#pragma once

#include "platform/plugin.h"

#include <QString>

namespace zd::platform {

// Keeps the computer from going to sleep on its own while the application
// works: downloads of many gigabytes outlast the idle delay of most desktops.
class SleepInhibitor : public PluginOf<PluginKind::sleepInhibitor> {
 public:
  // Asks the system not to sleep when idle, telling `why` to whoever lists
  // the reasons; nothing more while it is already asked. The system may take
  // a moment to answer, or refuse (then the computer sleeps as usual).
  virtual void inhibit(const QString& why) = 0;
  // Lets the system sleep again.
  virtual void release() = 0;
  // The system has granted the request and it is held.
  virtual bool isInhibiting() const = 0;
};

}  // namespace zd::platform
