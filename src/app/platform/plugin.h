#pragma once

#include <QString>

namespace zd::platform {

// The kinds of platform plugin, numbered in the order the host registers
// them: the twelve plugins of the window, then the login-item service, then
// the desktop's status icon, notifications and taskbar entry (window only),
// then the sleep inhibitor.
enum class PluginKind : int {
  windowSizeLimits = 1,
  ffmpegRunner = 2,
  fileChooser = 3,
  packageInfo = 4,
  folderPaths = 5,
  linkHandler = 6,
  screenInfo = 7,
  errorReportingNative = 8,
  preferences = 9,
  systemColors = 10,
  urlOpener = 11,
  windowManager = 12,
  launchAtLogin = 13,
  statusIcon = 14,
  notifications = 15,
  taskbarProgress = 16,
  sleepInhibitor = 17,
};

QString pluginKindName(PluginKind kind);

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual PluginKind kind() const = 0;
};

// Base of each kind's interface: ties the interface type to its kind.
template <PluginKind K>
class PluginOf : public Plugin {
 public:
  static constexpr PluginKind Kind = K;
  PluginKind kind() const final { return K; }
};

}  // namespace zd::platform
