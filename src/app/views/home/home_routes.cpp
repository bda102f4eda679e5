#include "views/home/home_routes.h"

#include "views/awaiting/awaiting_binding.h"
#include "views/downloads/downloads_binding.h"
#include "views/settings/settings_binding.h"

namespace zd {

QList<RouteDefinition> HomeRoutes::pages() {
  return {
      {downloads, QStringLiteral("views/downloads/DownloadsView.qml"), Navigator::Zoom,
       &DownloadsBinding::dependencies},
      SettingsBinding::route(),
  };
}

QList<RouteDefinition> HomeRoutes::awaitingPages() {
  return {
      {awaiting, QStringLiteral("views/awaiting/AwaitingView.qml"), Navigator::Zoom, &AwaitingBinding::dependencies},
  };
}

}  // namespace zd
