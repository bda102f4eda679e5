/*
 * Keeps a stack of built routes and ties the life of each route's controllers to its entry.
 * Building an entry runs the route's binding and makes the controllers; they start in shown(),
 * which the navigator calls itself while no view is attached. Removal takes the entry off the
 * stack, then unregisters and closes its controllers, but deletes nothing yet: that waits for
 * release(), so a page can go first.
 */
#include "core/navigation/navigator.h"

#include "core/base_controller.h"
#include "core/logger.h"
#include "core/startup_trace.h"
#include "core/ui/qml_setup.h"

#include <QJSEngine>
#include <QQuickItem>

namespace zd {

namespace {
Logger& log() { return getLogger(QStringLiteral("Navigator")); }
}  // namespace

RouteEntry::RouteEntry(const RouteDefinition& route, Registry& registry, Navigator& navigator)
    : QObject(&navigator),
      m_name(route.name),
      m_page(route.page.contains(QLatin1Char(':')) ? QUrl(route.page) : moduleQmlUrl(route.page)),
      m_transition(route.transition) {
  RouteScope scope(registry, navigator);
  if (route.binding) route.binding(scope);
  // Each make() also registers its controller, so a later factory can already find the earlier
  // ones in the registry.
  for (RouteScope::Slot& slot : scope.m_slots) {
    std::unique_ptr<QObject> controller = slot.make();
    // The route decides when its controllers go, never the QML engine.
    QJSEngine::setObjectOwnership(controller.get(), QJSEngine::CppOwnership);
    m_controllers.push_back(Owned{slot.property, std::move(controller), std::move(slot.unregister)});
  }
}

RouteEntry::~RouteEntry() {
  detach();
  deleteControllers();
}

// A vector's own destruction promises no order, hence the explicit loop.
void RouteEntry::deleteControllers() {
  // Newest first, as they were made.
  while (!m_controllers.empty()) m_controllers.pop_back();
}

QVariantMap RouteEntry::properties() const {
  QVariantMap map;
  // Lends raw pointers, valid only as long as this entry keeps its controllers.
  for (const Owned& owned : m_controllers) map.insert(owned.property, QVariant::fromValue(owned.controller.get()));
  return map;
}

QObject* RouteEntry::controller(const QString& property) const {
  for (const Owned& owned : m_controllers)
    if (owned.property == property) return owned.controller.get();
  return nullptr;
}

void RouteEntry::shown(QQuickItem* page) {
  // Keeps onInit to one run, and an entry detached before its page was ready never starts.
  if (m_started || m_detached) return;
  m_started = true;
  traceFirstFrame(page, m_name);
  traceFirstRows(page, m_name);
  for (const Owned& owned : m_controllers) {
    if (auto* c = qobject_cast<BaseController*>(owned.controller.get())) {
      c->attachView(page);
      c->onInit();
    }
  }
}

void RouteEntry::detach() {
  if (m_detached) return;
  m_detached = true;
  // All controllers leave the registry before the first onClose runs, while every one of them is
  // still alive. onClose can come without an earlier onInit, when the route was never shown.
  for (auto it = m_controllers.rbegin(); it != m_controllers.rend(); ++it) it->unregister(it->controller.get());
  for (const Owned& owned : m_controllers)
    if (auto* c = qobject_cast<BaseController*>(owned.controller.get())) c->onClose();
}

void RouteEntry::release(QObject* page) {
  if (m_released) return;
  m_released = true;
  if (page) {
    // Bindings of the page still read the controllers until it is deleted.
    connect(page, &QObject::destroyed, this, [this]() { deleteLater(); });
  } else {
    // Deferred, because the removal may have been asked for by one of this entry's own
    // controllers, still on the call stack.
    deleteLater();
  }
}

Navigator::Navigator(Registry& registry, QList<RouteDefinition> routes, QString initialRoute, QObject* parent)
    : QObject(parent), m_registry(registry), m_routes(std::move(routes)), m_initialRoute(std::move(initialRoute)) {}

Navigator::~Navigator() {
  // Top first, so that no controller outlives one made after it.
  while (!m_stack.isEmpty()) delete m_stack.takeLast();
}

QString Navigator::currentRoute() const { return m_stack.isEmpty() ? QString() : m_stack.last()->name(); }

QStringList Navigator::stack() const {
  QStringList names;
  for (const RouteEntry* e : m_stack) names << e->name();
  return names;
}

RouteEntry* Navigator::current() const { return m_stack.isEmpty() ? nullptr : m_stack.last(); }

bool Navigator::hasRoute(const QString& name) const { return find(name) != nullptr; }

// The pointer stays valid because m_routes is not changed after construction. With duplicate names
// the first wins.
const RouteDefinition* Navigator::find(const QString& name) const {
  for (const RouteDefinition& r : m_routes)
    if (r.name == name) return &r;
  return nullptr;
}

RouteEntry* Navigator::build(const RouteDefinition& route) {
  // The entry joins the stack only after its controllers are made, so during their making
  // current() is still the route below.
  auto* entry = new RouteEntry(route, m_registry, *this);
  m_stack.append(entry);
  Q_EMIT entryAdded(entry);
  if (!m_viewAttached) entry->shown(nullptr);
  Q_EMIT currentRouteChanged();
  return entry;
}

// Leaves currentRouteChanged to the callers, so that an operation removing several routes emits it
// once. With a view, the receiver of entryRemoved must call release(), or the entry lives until
// the navigator is destroyed.
void Navigator::remove(RouteEntry* entry, bool reveals) {
  m_stack.removeOne(entry);
  entry->detach();
  if (m_viewAttached) {
    Q_EMIT entryRemoved(entry, reveals);
  } else {
    entry->release(nullptr);
  }
}

bool Navigator::push(const QString& name) {
  const RouteDefinition* route = find(name);
  if (!route) {
    log().warning(QStringLiteral("No route named %1").arg(name));
    return false;
  }
  build(*route);
  return true;
}

bool Navigator::replace(const QString& name) {
  // Looked up before anything is removed, so an unknown name leaves the stack as it was.
  const RouteDefinition* route = find(name);
  if (!route) {
    log().warning(QStringLiteral("No route named %1").arg(name));
    return false;
  }
  // The old route leaves the registry before the new one registers.
  if (RouteEntry* old = current()) remove(old, false);
  build(*route);
  return true;
}

bool Navigator::pushAndRemoveAll(const QString& name) {
  const RouteDefinition* route = find(name);
  if (!route) {
    log().warning(QStringLiteral("No route named %1").arg(name));
    return false;
  }
  while (!m_stack.isEmpty()) remove(m_stack.last(), false);
  build(*route);
  return true;
}

bool Navigator::pop() {
  if (m_stack.size() < 2) return false;
  remove(m_stack.last(), true);
  Q_EMIT currentRouteChanged();
  return true;
}

// With A, B and C on the stack, C and B leave with reveals false and A, the last, with true.
bool Navigator::clear() {
  if (m_stack.isEmpty()) return false;
  while (!m_stack.isEmpty()) remove(m_stack.last(), m_stack.size() == 1);
  Q_EMIT currentRouteChanged();
  return true;
}

void Navigator::attachView() {
  // Set before building, so that build() leaves shown() to the view.
  m_viewAttached = true;
  if (m_stack.isEmpty()) {
    if (const RouteDefinition* route = find(m_initialRoute)) build(*route);
  } else {
    // Routes built before the view: show them now.
    for (RouteEntry* entry : m_stack) Q_EMIT entryAdded(entry);
  }
}

// Does nothing if attachView() has already built a route. An unknown initial route builds nothing
// and logs nothing.
void Navigator::start() {
  if (!m_stack.isEmpty()) return;
  if (const RouteDefinition* route = find(m_initialRoute)) build(*route);
}

}  // namespace zd
