/*
 * Builds the route tables for the home shell's two navigators, tying each path to a view and to
 * the function that registers its controllers.
 */
#include "views/home/home_routes.h"

#include "qml_files.h"
#include "views/awaiting/awaiting_binding.h"
#include "views/downloads/downloads_binding.h"
#include "views/settings/settings_binding.h"

namespace zd {

QList<RouteDefinition> HomeRoutes::pages() {
  // The settings entry comes from its own binding, which keeps view and controllers together.
  return {
      {downloads, QLatin1String(qml_files::kDownloadsView), Navigator::Zoom, &DownloadsBinding::dependencies},
      SettingsBinding::route(),
  };
}

QList<RouteDefinition> HomeRoutes::awaitingPages() {
  return {
      {awaiting, QLatin1String(qml_files::kAwaitingView), Navigator::Zoom, &AwaitingBinding::dependencies},
  };
}

}  // namespace zd
