/*
 * Describes the settings page to the navigator and registers its controllers. route() joins path
 * and view to dependencies(), which puts one factory for the page and one for each section into
 * the page's scope, under the names given here. The factories look up their services in the
 * registry when they run.
 */
#include "views/settings/settings_binding.h"

#include "core/theme/theme_manager.h"
#include "core/ui/dialogs.h"
#include "qml_files.h"
#include "services/database/database_service.h"
#include "services/download/download_queue_service.h"
#include "views/home/home_routes.h"
#include "views/settings/settings_application_part_controller.h"
#include "views/settings/settings_download_controller.h"
#include "views/settings/settings_network_controller.h"

namespace zd {

void SettingsBinding::dependencies(RouteScope& scope) {
  scope.put<SettingsController>(QStringLiteral("controller"), [](Registry& registry) {
    return std::make_unique<SettingsController>(registry.find<DatabaseService>());
  });
  // Needs the theme manager besides the database service, because a theme choice is applied as
  // well as stored.
  scope.put<SettingsApplicationPartController>(QStringLiteral("applicationController"), [](Registry& registry) {
    return std::make_unique<SettingsApplicationPartController>(registry.find<DatabaseService>(),
                                                               registry.find<ThemeManager>());
  });
  scope.put<SettingsDownloadController>(QStringLiteral("downloadController"), [](Registry& registry) {
    return std::make_unique<SettingsDownloadController>(registry.find<DatabaseService>(), registry.find<Dialogs>());
  });
  scope.put<SettingsNetworkController>(QStringLiteral("networkController"), [](Registry& registry) {
    return std::make_unique<SettingsNetworkController>(registry.find<DatabaseService>(),
                                                       registry.find<DownloadQueueService>());
  });
}

// The path is the same constant that HomeController::menuChanged() navigates to, so the two cannot
// drift apart.
RouteDefinition SettingsBinding::route() {
  return {HomeRoutes::settings, QLatin1String(qml_files::kSettingsView), Navigator::Zoom,
          &SettingsBinding::dependencies};
}

}  // namespace zd
