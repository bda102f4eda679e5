#pragma once

#include "platform/plugin.h"

#include <QColor>

#include <functional>
#include <map>

namespace zd::platform {

class SystemColors : public PluginOf<PluginKind::systemColors> {
 public:
  using Listener = std::function<void()>;

  virtual QColor accentColor() const = 0;
  // Whether the desktop currently prefers a dark appearance.
  virtual bool isDarkMode() const = 0;

  // Listeners are called after the desktop's appearance changed. Returns an id
  // for removeChangeListener.
  int addChangeListener(Listener listener) {
    m_listeners.emplace(m_nextId, std::move(listener));
    return m_nextId++;
  }
  void removeChangeListener(int id) { m_listeners.erase(id); }

 protected:
  void notifyChanged() {
    // A listener may remove itself while being called.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners) listener();
  }

 private:
  std::map<int, Listener> m_listeners;
  int m_nextId = 1;
};

}  // namespace zd::platform
