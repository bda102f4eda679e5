#include "macos/mac_plugins.h"

#include "common/host_plugins.h"
#include "common/qt_status_icon.h"
#include "core/config.h"
#include "macos/mac_launch_at_login.h"
#include "macos/mac_sleep_inhibitor.h"
#include "macos/mac_system_colors.h"
#include "macos/mac_title_bar.h"

#include <QGuiApplication>
#include <QWindow>

namespace zd::host {

void MacWindowManager::applyTitleBarStyle(const platform::WindowOptions& options) {
  if (options.titleBarHidden && options.windowButtonsVisible) hideTitleBarKeepButtons(window());
}

void registerMacPlugins(QWindow* window) {
  HostPlugins own;
  own.systemColors = std::make_shared<MacSystemColors>();
  if (window) own.windowManager = std::make_shared<MacWindowManager>(window);
  own.launchAtLogin = std::make_shared<MacLaunchAtLogin>(config::appId());
  own.sleepInhibitor = std::make_shared<MacSleepInhibitor>();
  // The menu bar's status item. Notifications and the Dock tile's progress
  // need the user-notification and AppKit frameworks: none are registered,
  // and the application then sends none.
  if (window) own.statusIcon = std::make_shared<QtStatusIcon>();
  registerHostPlugins(window, std::move(own));
  if (!window) return;
  // A click on the Dock icon, or a link opened, while the window is closed
  // brings it back: the application itself never stopped.
  QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, window, [window](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive || window->isVisible()) return;
    window->show();
    window->raise();
    window->requestActivate();
  });
}

}  // namespace zd::host
