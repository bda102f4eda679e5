#pragma once

#include "common/qt_plugins.h"

#include <QPointer>

class QWindow;

namespace zd::host {

class SingleInstance;

// Links from the system, and from the launch of later instances (through
// SingleInstance).
class LinuxLinkHandler : public QtLinkHandler {
  Q_OBJECT
 public:
  explicit LinuxLinkHandler(SingleInstance* instance);
  QString unavailableReason() const override;

 private:
  QPointer<SingleInstance> m_instance;
};

// The portable plugin set with Linux's own: the desktop portal's colour
// scheme, the frameless window (the app bar draws its buttons), the XDG
// autostart entry, the links of later starts, and with a window the status
// icon, notifications and taskbar progress over D-Bus. window may be null (no
// window: the window plugins are then left out).
void registerLinuxPlugins(QWindow* window, SingleInstance* instance);

}  // namespace zd::host
