#pragma once

#include "platform/plugin.h"

#include <QString>

#include <functional>

namespace zd::platform {

// Hands every link that reaches the running application to its listeners.
class LinkHandler : public PluginOf<PluginKind::linkHandler> {
 public:
  using Listener = std::function<void(const QString& url)>;
  // Returns an id for removeListener. Links that arrived before the first
  // listener are delivered to it.
  virtual int addListener(Listener listener) = 0;
  virtual void removeListener(int id) = 0;
  virtual void registerScheme(const QString& scheme) = 0;
  // Why links opened while the application runs cannot reach it (the
  // platform could not listen for them); empty when they can.
  virtual QString unavailableReason() const { return {}; }
};

}  // namespace zd::platform
