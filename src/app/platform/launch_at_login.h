#pragma once

#include "platform/plugin.h"

#include <QCoroTask>
#include <QString>

namespace zd::platform {

struct LaunchAtLoginResult {
  bool ok = false;
  QString error;  // why the platform refused, when not ok
};

// The login-item service: starts the application when the user logs in.
class LaunchAtLogin : public PluginOf<PluginKind::launchAtLogin> {
 public:
  // The application's name and the full path of the program to start; set
  // before enable or disable.
  virtual void setup(const QString& appName, const QString& executablePath) = 0;
  // Each completes once the platform has done it, or refused.
  virtual QCoro::Task<LaunchAtLoginResult> enable() = 0;
  virtual QCoro::Task<LaunchAtLoginResult> disable() = 0;
  virtual bool isEnabled() const = 0;
};

}  // namespace zd::platform
