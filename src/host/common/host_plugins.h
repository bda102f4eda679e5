#pragma once

#include "common/qt_plugins.h"
#include "platform/desktop_notifications.h"
#include "platform/launch_at_login.h"
#include "platform/sleep_inhibitor.h"
#include "platform/status_icon.h"
#include "platform/system_colors.h"
#include "platform/taskbar_progress.h"
#include "platform/window_manager.h"

#include <memory>

class QWindow;

namespace zd::host {

// What a host brings of its own to the plugin set.
struct HostPlugins {
  std::shared_ptr<platform::SystemColors> systemColors;
  // Left out without a window.
  std::shared_ptr<platform::WindowManager> windowManager;
  std::shared_ptr<platform::LaunchAtLogin> launchAtLogin;
  // Empty for a plain QtLinkHandler.
  std::shared_ptr<QtLinkHandler> linkHandler;
  // The desktop's status area, notifications and taskbar entry: left out
  // without a window, and where the platform has none.
  std::shared_ptr<platform::StatusIcon> statusIcon;
  std::shared_ptr<platform::DesktopNotifications> notifications;
  std::shared_ptr<platform::TaskbarProgress> taskbarProgress;
  // Kept with or without a window: headless runs keep the computer awake too.
  std::shared_ptr<platform::SleepInhibitor> sleepInhibitor;
};

// Registers the twelve plugins in their fixed order, the same on every
// platform, then the login-item service, the desktop's pieces that the host
// has and the sleep inhibitor. window may be null (no window: the
// window plugins are then left out). Returns the link handler registered.
std::shared_ptr<QtLinkHandler> registerHostPlugins(QWindow* window, HostPlugins own);

}  // namespace zd::host
