/*
 * Registers the factory for the download queue's controller, which takes its five services from
 * the registry when it runs.
 */
#include "views/downloads/downloads_binding.h"

#include "core/navigation/navigator.h"
#include "core/ui/dialogs.h"
#include "services/database/database_service.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service.h"
#include "services/download/list_editing_service.h"
#include "views/downloads/downloads_controller.h"

namespace zd {

void DownloadsBinding::dependencies(RouteScope& scope) {
  scope.put<DownloadsController>(QStringLiteral("controller"), [](Registry& registry) {
    // All five are required and passed by reference; none is tested for registration first, unlike
    // the analytics service of the awaiting screen.
    return std::make_unique<DownloadsController>(
        registry.find<DownloadListsService>(), registry.find<DownloadQueueService>(),
        registry.find<ListEditingService>(), registry.find<DatabaseService>(), registry.find<Dialogs>());
  });
}

}  // namespace zd
