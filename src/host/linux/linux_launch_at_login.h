#pragma once

#include "platform/launch_at_login.h"

#include <QString>

namespace zd::host {

// Launch at login through an XDG autostart entry: "<app id>.desktop" in
// $XDG_CONFIG_HOME/autostart, which the desktop session reads at login.
class LinuxLaunchAtLogin : public platform::LaunchAtLogin {
 public:
  // autostartFolder: empty for the user's autostart folder.
  explicit LinuxLaunchAtLogin(QString appId, QString autostartFolder = {});

  void setup(const QString& appName, const QString& executablePath) override;
  QCoro::Task<platform::LaunchAtLoginResult> enable() override;
  QCoro::Task<platform::LaunchAtLoginResult> disable() override;
  bool isEnabled() const override;

  QString entryPath() const;

  // The entry that starts the program (without a link).
  static QString desktopEntry(const QString& appName, const QString& executablePath, const QString& icon);
  // The program as one argument of an Exec line, quoted and escaped as the
  // desktop entry format asks.
  static QString execArgument(const QString& executablePath);

 private:
  QString folder() const;

  QString m_appId;
  QString m_folder;
  QString m_appName;
  QString m_executable;
};

}  // namespace zd::host
