#include "views/downloads/downloads_binding.h"

#include "core/navigation/navigator.h"
#include "services/database/database_service.h"
#include "services/download/download_service.h"
#include "views/downloads/downloads_controller.h"

namespace zd {

void DownloadsBinding::dependencies(RouteScope& scope) {
  scope.put<DownloadsController>(QStringLiteral("controller"), [](Registry& registry) {
    return std::make_unique<DownloadsController>(registry.find<DownloadService>(), registry.find<DatabaseService>());
  });
}

}  // namespace zd
