#include "views/settings/settings_binding.h"

#include "qml_files.h"
#include "views/home/home_routes.h"
#include "views/settings/settings_application_part_controller.h"
#include "views/settings/settings_download_controller.h"
#include "views/settings/settings_network_controller.h"

namespace zd {

void SettingsBinding::dependencies(RouteScope& scope) {
  scope.put<SettingsController>(QStringLiteral("controller"),
                                [](Registry& registry) { return std::make_unique<SettingsController>(registry); });
  scope.put<SettingsApplicationPartController>(QStringLiteral("applicationController"), [](Registry& registry) {
    return std::make_unique<SettingsApplicationPartController>(registry);
  });
  scope.put<SettingsDownloadController>(QStringLiteral("downloadController"), [](Registry& registry) {
    return std::make_unique<SettingsDownloadController>(registry);
  });
  scope.put<SettingsNetworkController>(QStringLiteral("networkController"), [](Registry& registry) {
    return std::make_unique<SettingsNetworkController>(registry);
  });
}

RouteDefinition SettingsBinding::route() {
  return {HomeRoutes::settings, QLatin1String(qml_files::kSettingsView), Navigator::Zoom,
          &SettingsBinding::dependencies};
}

}  // namespace zd
