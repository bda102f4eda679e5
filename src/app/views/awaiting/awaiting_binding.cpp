/*
 * Registers the factory that builds the awaiting screen's controller, drawing its collaborators
 * from the registry at the moment the factory runs.
 */
#include "views/awaiting/awaiting_binding.h"

#include "core/navigation/navigator.h"
#include "core/ui/dialogs.h"
#include "core/ui/toasts.h"
#include "services/analytics/analitycs_service.h"
#include "services/database/database_service.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service.h"
#include "services/download/library_service.h"
#include "services/download/list_editing_service.h"
#include "views/awaiting/awaiting_controller.h"

namespace zd {

void AwaitingBinding::dependencies(RouteScope& scope) {
  scope.put<AwaitingController>(QStringLiteral("controller"), [](Registry& registry) {
    // Analytics is the one optional dependency: its registration is tested before the lookup, and
    // a null pointer stands for its absence. The others are looked up without a test, because the
    // controller takes them by reference and has no way to express that one is absent.
    AnalitycsService* analytics =
        registry.isRegistered<AnalitycsService>() ? &registry.find<AnalitycsService>() : nullptr;
    return std::make_unique<AwaitingController>(registry.find<DownloadListsService>(),
                                                registry.find<ListEditingService>(), registry.find<LibraryService>(),
                                                registry.find<DownloadQueueService>(), registry.find<DatabaseService>(),
                                                analytics, registry.find<Dialogs>(), registry.find<Toasts>());
  });
}

}  // namespace zd
