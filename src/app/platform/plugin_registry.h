#pragma once

#include "platform/plugin.h"

#include <QList>

#include <map>
#include <memory>
#include <stdexcept>

namespace zd::platform {

class PluginMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Maps each plugin kind to the implementation the host (or a test) registered.
// The application logic reaches the platform only through here.
class PluginRegistry {
 public:
  static PluginRegistry& instance();

  // Replaces an earlier registration of the same kind.
  void registerPlugin(std::shared_ptr<Plugin> plugin);
  void unregisterPlugin(PluginKind kind);
  void clear();

  Plugin* plugin(PluginKind kind) const;
  QList<PluginKind> registrationOrder() const { return m_order; }

  // Null when nothing of that kind is registered.
  template <typename Interface>
  Interface* get() const {
    return static_cast<Interface*>(plugin(Interface::Kind));
  }

  // Throws PluginMissing naming the kind when nothing is registered.
  template <typename Interface>
  Interface& require() const {
    if (auto* p = get<Interface>()) return *p;
    throwMissing(Interface::Kind);
  }

 private:
  [[noreturn]] static void throwMissing(PluginKind kind);
  std::map<PluginKind, std::shared_ptr<Plugin>> m_plugins;
  QList<PluginKind> m_order;
};

// Shorthand for the application-wide registry.
template <typename Interface>
Interface* plugin() {
  return PluginRegistry::instance().get<Interface>();
}

template <typename Interface>
Interface& requirePlugin() {
  return PluginRegistry::instance().require<Interface>();
}

}  // namespace zd::platform
