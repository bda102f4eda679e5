#include "services/services_bindings.h"

#include "core/app_localizations.h"
#include "core/logger.h"
#include "core/registry.h"
#include "core/theme/theme_manager.h"
#include "services/analytics/analitycs_service_impl.h"
#include "services/audio_convert/audio_convert_service_impl.h"
#include "services/database/database_service_impl.h"
#include "services/download/download_service_impl.h"
#include "services/startup/startup_service_impl.h"
#include "services/tag_manager/tag_manager_service_impl.h"

#include <QPointer>
#include <QtGlobal>

namespace zd {

namespace {
// Conversion failures reach the analytics step log.
std::unique_ptr<AudioConvertService> makeAudioConvertService(Registry& registry) {
  auto service = std::make_unique<AudioConvertServiceImpl>(registry);
  if (registry.isRegistered<AnalitycsService>()) {
    QPointer<AnalitycsService> analytics(&registry.find<AnalitycsService>());
    service->setStepReporter([analytics](const DownloadStepReport& r) {
      if (analytics) analytics->trackDownloadStep(r.format, r.quality, r.trackId, r.isrc, r.step, r.status);
    });
  }
  return service;
}

// The interface language and the theme follow the stored settings from the first load on.
std::unique_ptr<DatabaseService> makeDatabaseService(Registry& registry) {
  auto service = std::make_unique<DatabaseServiceImpl>(registry);
  QObject::connect(service.get(), &DatabaseService::interfaceLocaleChanged, &AppLocalizations::instance(),
                   &AppLocalizations::setLocale);
  QObject::connect(service.get(), &DatabaseService::themeModeChanged, [](ThemeMode mode) { theme().setTheme(mode); });
  return service;
}
}  // namespace

void ServicesBindings::dependencies(Registry& registry) {
  Logger& log = getLogger(QStringLiteral("Services"));
  log.finest(QStringLiteral("starting services ..."));
  // Each service is registered by its interface and made by its implementation
  // on first lookup, in this order: DatabaseService, AnalitycsService,
  // DownloadService, AudioConvertService, TagManagerService, StartupService.
  registry.lazyPut<DatabaseService>(makeDatabaseService);
  registry.lazyPut<AnalitycsService, AnalitycsServiceImpl>();
  registry.lazyPut<DownloadService>([](Registry& r) -> std::unique_ptr<DownloadService> {
    DownloadServiceImpl::Options options;
    // For tests and benchmarks only: a shorter stall limit than the 60 s of every download.
    if (const int ms = qEnvironmentVariableIntValue("ZEMBRA_STALL_TIMEOUT_MS"); ms > 0)
      options.stallTimeout = std::chrono::milliseconds(ms);
    return std::make_unique<DownloadServiceImpl>(r, std::move(options));
  });
  registry.lazyPut<AudioConvertService>(makeAudioConvertService);
  registry.lazyPut<TagManagerService, TagManagerServiceImpl>();
  registry.lazyPut<StartupService, StartupServiceImpl>();
  log.finest(QStringLiteral("All services registered..."));
}

}  // namespace zd
