#include "views/settings/settings_binding.h"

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
  return {HomeRoutes::settings, QStringLiteral("views/settings/SettingsView.qml"), Navigator::Zoom,
          &SettingsBinding::dependencies};
}

}  // namespace zd
