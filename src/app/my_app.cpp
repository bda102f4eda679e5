#include "my_app.h"

#include "core/navigation/navigator.h"
#include "core/quit_request.h"
#include "model/local/app_settings.h"
#include "routes/app_pages.h"
#include "services/database/database_service.h"
#include "services/desktop/desktop_presence.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service.h"
#include "services/download/purchase_intake_service.h"
#include "services/download/track_pipeline_service.h"
#include "services/services_bindings.h"

namespace zd {

MyAppState::MyAppState(Registry& registry, QObject* parent, bool withDesktop)
    : QObject(parent),
      m_registry(registry),
      m_dialogs(std::make_shared<QmlDialogs>()),
      m_folderPicker(new QmlFolderPicker(this)),
      m_navigator(new Navigator(registry, AppPages::routes(), AppPages::splash, this)) {
  // The window's dialogs, before any service that shows one is made.
  registry.putInstance<Dialogs>(m_dialogs.get());
  ServicesBindings::dependencies(registry);
  if (!withDesktop) return;
  m_desktop = new DesktopPresence(*m_dialogs, this);
  m_desktop->install();
  // The download service is made during start-up, once the settings are
  // read; the presence follows it from the first screen that has it.
  connect(m_navigator, &Navigator::entryAdded, this, [this]() {
    if (!m_registry.isCreated<DownloadQueueService>()) return;
    m_desktop->attach({&m_registry.find<DownloadListsService>(), &m_registry.find<DownloadQueueService>(),
                       &m_registry.find<TrackPipelineService>(), &m_registry.find<PurchaseIntakeService>()},
                      &m_registry.find<DatabaseService>().appSettings());
  });
}

MyAppState::~MyAppState() {
  // It follows the services, which go with the registry.
  delete m_desktop;
  // The routes' controllers go before the services they use.
  delete m_navigator;
  m_registry.releaseInstance<Dialogs>(m_dialogs.get());
}

void MyAppState::requestQuit() { zd::requestQuit(); }

}  // namespace zd
