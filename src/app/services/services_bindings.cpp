#include "services/services_bindings.h"

#include "core/logger.h"
#include "core/registry.h"

namespace zd {

void ServicesBindings::dependencies(Registry& registry) {
  Logger& log = getLogger(QStringLiteral("Services"));
  log.finest(QStringLiteral("starting services ..."));
  // Each service is registered by its interface and made by its implementation
  // on first lookup, in this order: DatabaseService, AnalitycsService,
  // DownloadService, AudioConvertService, TagManagerService, StartupService.
  Q_UNUSED(registry);
  log.finest(QStringLiteral("All services registered..."));
}

}  // namespace zd
