#pragma once

#include "platform/launch_at_login.h"

#include <QString>

namespace zd::host {

// Launch at login through a per-user LaunchAgent: "<bundle id>.plist" in
// ~/Library/LaunchAgents, which launchd reads when the user logs in and which
// starts the bundle's executable once (RunAtLoad). Plain file writing: the
// same code runs, and is tested, on every platform.
class MacLaunchAtLogin : public platform::LaunchAtLogin {
 public:
  // agentsFolder: empty for ~/Library/LaunchAgents.
  explicit MacLaunchAtLogin(QString bundleId, QString agentsFolder = {});

  void setup(const QString& appName, const QString& executablePath) override;
  QCoro::Task<platform::LaunchAtLoginResult> enable() override;
  QCoro::Task<platform::LaunchAtLoginResult> disable() override;
  bool isEnabled() const override;

  QString agentPath() const;

  // The property list of the agent that starts the program (without a link).
  static QByteArray agentPropertyList(const QString& label, const QString& executablePath);

 private:
  QString folder() const;

  QString m_bundleId;
  QString m_folder;
  QString m_executable;
};

}  // namespace zd::host
