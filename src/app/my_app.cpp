#include "my_app.h"

#include "core/navigation/navigator.h"
#include "routes/app_pages.h"
#include "services/services_bindings.h"

namespace zd {

MyAppState::MyAppState(Registry& registry, QObject* parent)
    : QObject(parent),
      m_registry(registry),
      m_dialogs(std::make_shared<QmlDialogs>()),
      m_folderPicker(new QmlFolderPicker(this)),
      m_navigator(new Navigator(registry, AppPages::routes(), AppPages::splash, this)) {
  ServicesBindings::dependencies(registry);
  setDialogs(m_dialogs);
}

MyAppState::~MyAppState() {
  // The routes' controllers go before the services they use.
  delete m_navigator;
  if (&zd::dialogs() == m_dialogs.get()) setDialogs(nullptr);
}

}  // namespace zd
