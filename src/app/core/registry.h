#pragma once

#include "core/async.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace zd {

class Registry;

// Base of the long-lived services: created on first lookup, then onInit runs
// right away without being awaited.
class Service : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual QCoro::Task<> onInit() { co_return; }
};

class RegistryError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace detail {
QString demangledTypeName(const std::type_info& type);

template <typename T>
QString typeName() {
  if constexpr (requires { T::staticMetaObject.className(); }) {
    QString name = QString::fromLatin1(T::staticMetaObject.className());
    const auto sep = name.lastIndexOf(QStringLiteral("::"));
    return sep >= 0 ? name.mid(sep + 2) : name;
  } else {
    return demangledTypeName(typeid(T));
  }
}
}  // namespace detail

// Objects registered by interface type and looked up by it. Each registration
// holds a factory; the instance is made on the first lookup (a lookup made
// inside a factory creates that dependency first) and lives until removed.
// Everything happens on the event loop.
class Registry {
 public:
  template <typename Interface>
  using Factory = std::function<std::unique_ptr<Interface>(Registry&)>;

  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  ~Registry();

  // The registry of the running application, for what arrives from outside
  // the screens and services (links from the platform); null before the
  // application's root is built and after it is gone.
  static Registry* app();
  static void setApp(Registry* registry);

  template <typename Interface>
  void lazyPut(Factory<Interface> factory) {
    Entry& e = m_entries[std::type_index(typeid(Interface))];
    e.name = detail::typeName<Interface>();
    e.factory = [f = std::move(factory)](Registry& r) -> Instance {
      std::unique_ptr<Interface> made = f(r);
      Interface* raw = made.release();
      return Instance{raw, [](void* p) { delete static_cast<Interface*>(p); }, initOf(raw)};
    };
  }

  template <typename Interface, typename Impl>
  void lazyPut() {
    lazyPut<Interface>([](Registry& r) -> std::unique_ptr<Interface> { return std::make_unique<Impl>(r); });
  }

  // The instance, created on first lookup. Throws RegistryError naming the
  // type when nothing is registered for it.
  template <typename Interface>
  Interface& find() {
    return *static_cast<Interface*>(findRaw(std::type_index(typeid(Interface)), detail::typeName<Interface>()));
  }

  template <typename Interface>
  bool isRegistered() const {
    return m_entries.count(std::type_index(typeid(Interface))) > 0;
  }

  template <typename Interface>
  bool isCreated() const {
    auto it = m_entries.find(std::type_index(typeid(Interface)));
    return it != m_entries.end() && it->second.instance.object;
  }

  // Deletes the instance; the registration stays, so the next lookup makes a new one.
  template <typename Interface>
  void remove() {
    auto it = m_entries.find(std::type_index(typeid(Interface)));
    if (it != m_entries.end()) destroy(it->second);
  }

  // Deletes the instance and forgets the registration.
  template <typename Interface>
  void unregister() {
    auto it = m_entries.find(std::type_index(typeid(Interface)));
    if (it == m_entries.end()) return;
    destroy(it->second);
    m_entries.erase(it);
  }

  // Registers an instance that its owner keeps: lookups find it until it is
  // released; the registry never deletes it.
  template <typename Interface>
  void putInstance(Interface* instance) {
    Entry& e = m_entries[std::type_index(typeid(Interface))];
    destroy(e);
    e.name = detail::typeName<Interface>();
    e.factory = [name = e.name](Registry&) -> Instance {
      throw RegistryError("\"" + name.toStdString() + "\" is no longer available.");
    };
    e.instance = Instance{instance, [](void*) {}, {}};
    e.serial = ++m_serial;
  }

  // Forgets the registration of an instance put with putInstance, if it is
  // still the one registered.
  template <typename Interface>
  void releaseInstance(Interface* instance) {
    auto it = m_entries.find(std::type_index(typeid(Interface)));
    if (it != m_entries.end() && it->second.instance.object == instance) m_entries.erase(it);
  }

  // Names of the created instances in creation order.
  QStringList creationOrder() const;

 private:
  struct Instance {
    void* object = nullptr;
    void (*deleter)(void*) = nullptr;
    std::function<QCoro::Task<>()> init;
  };
  struct Entry {
    QString name;
    std::function<Instance(Registry&)> factory;
    Instance instance;
    bool creating = false;
    quint64 serial = 0;
  };

  template <typename Interface>
  static std::function<QCoro::Task<>()> initOf(Interface* raw) {
    if constexpr (std::is_base_of_v<Service, Interface>) {
      return [raw]() { return static_cast<Service*>(raw)->onInit(); };
    } else if constexpr (std::is_polymorphic_v<Interface>) {
      if (auto* service = dynamic_cast<Service*>(raw)) return [service]() { return service->onInit(); };
      return {};
    } else {
      // A plain value (the application-wide values) has nothing to start.
      return {};
    }
  }

  void* findRaw(std::type_index type, const QString& name);
  void destroy(Entry& entry);

  std::unordered_map<std::type_index, Entry> m_entries;
  quint64 m_serial = 0;
};

}  // namespace zd
