#pragma once

#include "core/registry.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace zd {

class Navigator;

// What a route's binding registers. Each controller is made when the route
// is built, belongs to the route, is found in the registry by its type while
// the route is the newest holding one of that type, and reaches the route's
// view as the required property of the given name.
class RouteScope {
 public:
  RouteScope(Registry& registry, Navigator& navigator) : m_registry(registry), m_navigator(navigator) {}

  Registry& registry() const { return m_registry; }
  // The navigator the route belongs to.
  Navigator& navigator() const { return m_navigator; }

  template <typename Controller>
  void put(const QString& property, Registry::Factory<Controller> factory) {
    Registry* registry = &m_registry;
    m_slots.push_back(
        Slot{property,
             [registry, factory = std::move(factory)]() -> std::unique_ptr<QObject> {
               std::unique_ptr<Controller> made = factory(*registry);
               registry->putInstance<Controller>(made.get());
               return made;
             },
             [registry](QObject* made) { registry->releaseInstance<Controller>(static_cast<Controller*>(made)); }});
  }

 private:
  friend class RouteEntry;
  struct Slot {
    QString property;
    std::function<std::unique_ptr<QObject>()> make;
    std::function<void(QObject*)> unregister;
  };
  Registry& m_registry;
  Navigator& m_navigator;
  std::vector<Slot> m_slots;
};

// A named route: the view shown for it (a file of the QML module), how it
// comes in, and the binding that registers its controllers each time the
// route is built.
struct RouteDefinition {
  QString name;
  QString page;
  int transition = 0;  // Navigator::Transition
  std::function<void(RouteScope&)> binding;
};

// One built route and its controllers.
class RouteEntry : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Routes are built by their navigator")
  Q_PROPERTY(QString name READ name CONSTANT)
  Q_PROPERTY(QUrl page READ page CONSTANT)
  Q_PROPERTY(int transition READ transition CONSTANT)
  // The controllers by the name of the view's required property.
  Q_PROPERTY(QVariantMap properties READ properties CONSTANT)
 public:
  RouteEntry(const RouteDefinition& route, Registry& registry, Navigator& navigator);
  ~RouteEntry() override;

  QString name() const { return m_name; }
  QUrl page() const { return m_page; }
  int transition() const { return m_transition; }
  QVariantMap properties() const;
  QObject* controller(const QString& property) const;

  // The view has built the page for this route: its controllers start.
  Q_INVOKABLE void shown(QQuickItem* page);
  // The page is going away; the controllers are deleted once it is gone
  // (at once without a page).
  Q_INVOKABLE void release(QObject* page);

 private:
  friend class Navigator;
  // Takes the controllers out of the registry; they stay alive for the view.
  void detach();
  void deleteControllers();

  QString m_name;
  QUrl m_page;
  int m_transition = 0;
  struct Owned {
    QString property;
    std::unique_ptr<QObject> controller;
    std::function<void(QObject*)> unregister;
  };
  std::vector<Owned> m_controllers;
  bool m_detached = false;
  bool m_started = false;
  bool m_released = false;
};

// A stack of named routes (a top-level navigator, or one inside a page
// area). Operations build and remove routes; a view (RouteStack.qml) shows
// them. Without a view, removed routes are disposed at once.
class Navigator : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Navigators are made by their owner")
  Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY currentRouteChanged)
 public:
  enum Transition { NoTransition, SlideUp, Fade, Zoom };
  Q_ENUM(Transition)

  Navigator(Registry& registry, QList<RouteDefinition> routes, QString initialRoute, QObject* parent = nullptr);
  ~Navigator() override;

  QString currentRoute() const;
  // Route names from the bottom to the top.
  QStringList stack() const;
  RouteEntry* current() const;
  bool hasRoute(const QString& name) const;

  // Each answers false (and changes nothing) for an unknown route name.
  // On top of the current route.
  Q_INVOKABLE bool push(const QString& name);
  // In place of the current route.
  Q_INVOKABLE bool replace(const QString& name);
  // On top, and every route below removed: it becomes the only one.
  Q_INVOKABLE bool pushAndRemoveAll(const QString& name);
  // Removes the top route unless it is the last.
  Q_INVOKABLE bool pop();
  // Removes every route; the last one leaves as a pop does. False when there was none.
  Q_INVOKABLE bool clear();

  // A view shows the routes from now on; builds the initial route if none is yet.
  Q_INVOKABLE void attachView();
  // Builds the initial route when nothing has been built yet (without a view).
  void start();

 Q_SIGNALS:
  void entryAdded(zd::RouteEntry* entry);
  // reveals: the route below comes back into view.
  void entryRemoved(zd::RouteEntry* entry, bool reveals);
  void currentRouteChanged();

 private:
  const RouteDefinition* find(const QString& name) const;
  RouteEntry* build(const RouteDefinition& route);
  void remove(RouteEntry* entry, bool reveals);

  Registry& m_registry;
  QList<RouteDefinition> m_routes;
  QString m_initialRoute;
  QList<RouteEntry*> m_stack;
  bool m_viewAttached = false;
};

}  // namespace zd
