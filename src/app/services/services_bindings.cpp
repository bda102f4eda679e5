/*
 * Tells the registry how to make the application's services and wires some of them together as
 * they are made. Registering stores factories; a service comes into being at its first lookup, and
 * its factory looks up the services it needs, which may create those in turn. Because factories
 * run later, they capture option values by copy. The download services form a group of their own
 * that can be registered and removed separately, and the removal runs in the reverse order of the
 * registration.
 */
#include "services/services_bindings.h"

#include "core/app_localizations.h"
#include "core/app_objects.h"
#include "core/download_manager/download_manager.h"
#include "core/globals.h"
#include "core/logger.h"
#include "core/registry.h"
#include "core/theme/theme_manager.h"
#include "core/ui/dialogs.h"
#include "services/analytics/analitycs_service_impl.h"
#include "services/audio_convert/audio_convert_service_impl.h"
#include "services/database/database_service_impl.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service_impl.h"
#include "services/download/extras_service.h"
#include "services/download/library_service_impl.h"
#include "services/download/list_editing_service.h"
#include "services/download/purchase_intake_service_impl.h"
#include "services/download/track_pipeline_service.h"
#include "services/startup/startup_service_impl.h"
#include "services/tag_manager/tag_manager_service_impl.h"

#include <QPointer>
#include <QtGlobal>

namespace zd {

namespace {
// For services that others can do without: the caller gets null when T is not registered, while a
// registered T is created here if this is its first lookup.
template <typename T>
T* lookup(Registry& registry) {
  return registry.isRegistered<T>() ? &registry.find<T>() : nullptr;
}

// Conversion failures reach the analytics step log.
std::unique_ptr<AudioConvertService> makeAudioConvertService(Registry& registry) {
  auto service = std::make_unique<AudioConvertServiceImpl>(registry);
  // Analytics is optional: without it the converter is returned with no step reporter set.
  if (registry.isRegistered<AnalitycsService>()) {
    QPointer<AnalitycsService> analytics(&registry.find<AnalitycsService>());
    // The guarded pointer turns null when the analytics service is deleted, so a report that
    // arrives after that is dropped instead of reaching a dead object.
    service->setStepReporter([analytics](const DownloadStepReport& r) {
      if (analytics) analytics->trackDownloadStep(r.format, r.quality, r.trackId, r.isrc, r.step, r.status);
    });
  }
  return service;
}

// The interface language and the theme follow the stored settings from the first load on.
std::unique_ptr<DatabaseService> makeDatabaseService(Registry& registry) {
  // Both connections are made before the service is handed out, so no caller can load the settings
  // through it while a change would still go unheard.
  auto service = std::make_unique<DatabaseServiceImpl>(registry);
  QObject::connect(service.get(), &DatabaseService::interfaceLocaleChanged, &AppLocalizations::instance(),
                   &AppLocalizations::setLocale);
  // The registry outlives its services.
  QObject::connect(service.get(), &DatabaseService::themeModeChanged,
                   [&registry](ThemeMode mode) { registry.find<ThemeManager>().setTheme(mode); });
  return service;
}
}  // namespace

void ServicesBindings::dependencies(Registry& registry) {
  Logger& log = getLogger(QStringLiteral("Services"));
  log.finest(QStringLiteral("starting services ..."));
  // The shared objects the services use (a window or a test may have put its own).
  registerAppObjects(registry);
  // Each service is registered by its interface and made by its implementation
  // on first lookup, in this order: DatabaseService, AnalitycsService,
  // the download services, AudioConvertService, TagManagerService, StartupService.
  registry.lazyPut<DatabaseService>(makeDatabaseService);
  registry.lazyPut<AnalitycsService, AnalitycsServiceImpl>();
  // An unset or non-numeric variable reads as 0 and, like a negative one, leaves the default
  // limit; 5000 sets it to 5000 ms.
  DownloadOptions options;
  // For tests and benchmarks only: a shorter stall limit than the 60 s of every download.
  if (const int ms = qEnvironmentVariableIntValue("ZEMBRA_STALL_TIMEOUT_MS"); ms > 0)
    options.stallTimeout = std::chrono::milliseconds(ms);
  downloadServices(registry, std::move(options));
  registry.lazyPut<AudioConvertService>(makeAudioConvertService);
  registry.lazyPut<TagManagerService, TagManagerServiceImpl>();
  registry.lazyPut<StartupService, StartupServiceImpl>();
  // Nothing above looks one of these services up, so their constructors and connections have not
  // run by now.
  log.finest(QStringLiteral("All services registered..."));
}

// The options live only as long as this call. The factories below run later and therefore hold
// copies of what they need, never references to the parameter.
void ServicesBindings::downloadServices(Registry& registry, DownloadOptions options) {
  registry.lazyPut<DownloadManager>([stall = options.stallTimeout](Registry&) {
    auto manager = std::make_unique<DownloadManager>();
    manager->setStallTimeout(stall);
    return manager;
  });
  // The database goes through lookup and may be null here, as it may for the intake, library and
  // extras services below.
  registry.lazyPut<DownloadListsService>(
      [](Registry& r) { return std::make_unique<DownloadListsService>(lookup<DatabaseService>(r)); });
  // Looking up list editing also creates the lists service and the download manager if they do not
  // exist yet.
  registry.lazyPut<ListEditingService>([](Registry& r) {
    return std::make_unique<ListEditingService>(r.find<DownloadListsService>(), r.find<DownloadManager>());
  });
  // Globals and Dialogs are not registered in this function; they have to be in the registry
  // before the intake service is first looked up.
  registry.lazyPut<PurchaseIntakeService>([base = options.storeApiBase](Registry& r) {
    return std::make_unique<PurchaseIntakeServiceImpl>(r.find<DownloadListsService>(), lookup<DatabaseService>(r), base,
                                                       r.find<Globals>(), r.find<Dialogs>());
  });
  registry.lazyPut<LibraryService>([](Registry& r) {
    return std::make_unique<LibraryServiceImpl>(r.find<DownloadListsService>(), lookup<DatabaseService>(r));
  });
  registry.lazyPut<ExtrasService>([](Registry& r) {
    return std::make_unique<ExtrasService>(r.find<DownloadManager>(), lookup<DatabaseService>(r));
  });
  // Gets the registry itself and a copy of all the options, where the other factories pass on
  // single services or values.
  registry.lazyPut<TrackPipelineService>(
      [options](Registry& r) { return std::make_unique<TrackPipelineService>(r, options); });
  registry.lazyPut<DownloadQueueService, DownloadQueueServiceImpl>();
}

// Exactly the reverse of the order in downloadServices. The lists service is removed after the
// editing, intake and library services that were given it, and the download manager after the
// extras and list editing services. A service added to the group needs a line in both functions,
// at mirrored places.
void ServicesBindings::removeDownloadServices(Registry& registry) {
  registry.unregister<DownloadQueueService>();
  registry.unregister<TrackPipelineService>();
  registry.unregister<ExtrasService>();
  registry.unregister<LibraryService>();
  registry.unregister<PurchaseIntakeService>();
  registry.unregister<ListEditingService>();
  registry.unregister<DownloadListsService>();
  registry.unregister<DownloadManager>();
}

}  // namespace zd
