#pragma once

#include "platform/plugin.h"

#include <QString>

#include <functional>

namespace zd::platform {

struct Notification {
  QString title;
  // Plain text; album titles and names go in as they are.
  QString body;
  // Notifications with the same tag replace each other; an empty tag keeps
  // the notification apart from every other.
  QString tag;
  // The label of the default action (clicking the notification) and what it
  // does; no action when empty.
  QString actionLabel;
  std::function<void()> onActivated;
};

// The desktop's notifications.
class DesktopNotifications : public PluginOf<PluginKind::notifications> {
 public:
  virtual void notify(Notification notification) = 0;
};

}  // namespace zd::platform
