#include "common/host_plugins.h"

#include "platform/plugin_registry.h"

namespace zd::host {

std::shared_ptr<QtLinkHandler> registerHostPlugins(QWindow* window, HostPlugins own) {
  auto& registry = platform::PluginRegistry::instance();
  auto links = own.linkHandler ? own.linkHandler : std::make_shared<QtLinkHandler>();
  // The order is fixed: the same on every platform.
  if (window) registry.registerPlugin(std::make_shared<QtWindowSizeLimits>(window));
  registry.registerPlugin(std::make_shared<QtFfmpegRunner>());
  registry.registerPlugin(std::make_shared<QtFileChooser>());
  registry.registerPlugin(std::make_shared<QtPackageInfo>());
  registry.registerPlugin(std::make_shared<QtFolderPaths>());
  registry.registerPlugin(links);
  registry.registerPlugin(std::make_shared<QtScreenInfo>());
  registry.registerPlugin(std::make_shared<QtErrorReportingNative>());
  registry.registerPlugin(std::make_shared<QtPreferences>());
  if (own.systemColors) registry.registerPlugin(own.systemColors);
  registry.registerPlugin(std::make_shared<QtUrlOpener>());
  if (window && own.windowManager) registry.registerPlugin(own.windowManager);
  // Beside the twelve: the login-item service.
  if (own.launchAtLogin) registry.registerPlugin(own.launchAtLogin);
  // Then what shows the application outside its window.
  if (window) {
    if (own.statusIcon) registry.registerPlugin(own.statusIcon);
    if (own.notifications) registry.registerPlugin(own.notifications);
    if (own.taskbarProgress) registry.registerPlugin(own.taskbarProgress);
  }
  // Then what keeps the computer awake while downloads run.
  if (own.sleepInhibitor) registry.registerPlugin(own.sleepInhibitor);
  return links;
}

}  // namespace zd::host
