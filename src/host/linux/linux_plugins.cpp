/*
 * Puts together the Linux plugins and hands them to the shared registration, then ties the single
 * instance to them. Links from later starts go to the link handler, and a request for activation
 * brings the window forward. Both arguments may be null, as in a run without a window, and what
 * depends on them is then left out.
 */
#include "linux/linux_plugins.h"

#include "common/host_plugins.h"
#include "common/qt_status_icon.h"
#include "common/qt_window_manager.h"
#include "core/config.h"
#include "linux/linux_launch_at_login.h"
#include "linux/linux_notifications.h"
#include "linux/linux_sleep_inhibitor.h"
#include "linux/linux_system_colors.h"
#include "linux/linux_taskbar_progress.h"
#include "linux/single_instance.h"

#include <QCoreApplication>
#include <QWindow>

namespace zd::host {

LinuxLinkHandler::LinuxLinkHandler(SingleInstance* instance) : m_instance(instance) {
  if (instance) connect(instance, &SingleInstance::linkReceived, this, &LinuxLinkHandler::deliver);
}

// The QPointer turns null when the instance is destroyed, so this can be asked at any time;
// without an instance no reason is given.
QString LinuxLinkHandler::unavailableReason() const { return m_instance ? m_instance->listenError() : QString(); }

void registerLinuxPlugins(QWindow* window, SingleInstance* instance) {
  HostPlugins own;
  own.systemColors = std::make_shared<LinuxSystemColors>();
  // The host made the window frameless: no title bar to style.
  if (window) own.windowManager = std::make_shared<QtWindowManager>(window);
  own.launchAtLogin = std::make_shared<LinuxLaunchAtLogin>(config::appId());
  own.sleepInhibitor = std::make_shared<LinuxSleepInhibitor>(QCoreApplication::applicationName());
  own.linkHandler = std::make_shared<LinuxLinkHandler>(instance);
  if (window) {
    own.statusIcon = std::make_shared<QtStatusIcon>();
    own.notifications = std::make_shared<LinuxNotifications>(QCoreApplication::applicationName(), config::appId());
    own.taskbarProgress = std::make_shared<LinuxTaskbarProgress>(config::appId());
  }
  registerHostPlugins(window, std::move(own));
  if (window && instance) {
    // With the window as context, the connection ends when the window is destroyed, so the
    // captured pointer is not used after that. A hidden window has to be shown before it can be
    // raised and activated.
    QObject::connect(instance, &SingleInstance::activationRequested, window, [window]() {
      window->show();
      window->raise();
      window->requestActivate();
    });
  }
}

}  // namespace zd::host
