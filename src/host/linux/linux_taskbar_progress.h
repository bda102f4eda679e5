#pragma once

#include "platform/taskbar_progress.h"

#include <QDBusConnection>
#include <QString>

namespace zd::host {

// Progress and count on the taskbar entry through the launcher-entry signal
// that docks and task managers read (com.canonical.Unity.LauncherEntry).
class LinuxTaskbarProgress : public platform::TaskbarProgress {
 public:
  // desktopEntry: the desktop file's id without ".desktop".
  explicit LinuxTaskbarProgress(const QString& desktopEntry, QDBusConnection bus = QDBusConnection::sessionBus());

  void update(std::optional<double> progress, int count) override;

 private:
  QString m_appUri;
  QDBusConnection m_bus;
};

}  // namespace zd::host
