/*
 * Fills a registry with default factories for the shared objects and ties that registry to a QML
 * engine through a dynamic property. setEngineRegistry registers the defaults and stores the
 * address; engineRegistry reads it back and aborts the program when there is none.
 */
#include "core/app_objects.h"

#include "core/globals.h"
#include "core/registry.h"
#include "core/theme/theme_manager.h"
#include "core/ui/terminal_dialogs.h"
#include "core/ui/toasts.h"

#include <QQmlEngine>

namespace zd {

namespace {
constexpr const char* kRegistryProperty = "zdRegistry";

template <typename T>
void registerOnce(Registry& registry, Registry::Factory<T> factory) {
  if (!registry.isRegistered<T>()) registry.lazyPut<T>(std::move(factory));
}
}  // namespace

void registerAppObjects(Registry& registry) {
  registerOnce<Globals>(registry, [](Registry&) { return std::make_unique<Globals>(); });
  registerOnce<Dialogs>(registry,
                        [](Registry&) -> std::unique_ptr<Dialogs> { return std::make_unique<TerminalDialogs>(); });
  // Built without a QObject parent, since the returned unique_ptr is the owner.
  registerOnce<Toasts>(registry, [](Registry&) { return std::make_unique<Toasts>(nullptr); });
  registerOnce<ThemeManager>(registry, [](Registry&) { return std::make_unique<ThemeManager>(nullptr); });
}

void setEngineRegistry(QQmlEngine& engine, Registry& registry) {
  registerAppObjects(registry);
  // Only the address is stored, so the registry must outlive every use of it through the engine.
  engine.setProperty(kRegistryProperty, QVariant::fromValue(static_cast<void*>(&registry)));
}

Registry& engineRegistry(const QQmlEngine* engine) {
  // A null engine ends in the same fatal error as an engine without the property.
  void* registry = engine ? engine->property(kRegistryProperty).value<void*>() : nullptr;
  if (!registry) qFatal("A QML engine of the application was used before its registry was set");
  return *static_cast<Registry*>(registry);
}

}  // namespace zd
