#pragma once

#include "platform/plugin.h"

#include <QLocale>
#include <QString>

namespace zd::platform {

struct PackageInfo {
  QString appName;
  QString packageName;
  QString version;
  QString buildNumber;
};

// The application package and the system it runs on.
class PackageInfoProvider : public PluginOf<PluginKind::packageInfo> {
 public:
  virtual PackageInfo packageInfo() const = 0;
  // "macos", "linux", ...
  virtual QString osName() const = 0;
  // The operating system's version text, for example "Debian GNU/Linux 12 (bookworm)".
  virtual QString osVersion() const = 0;
  virtual QLocale systemLocale() const = 0;
  virtual QString executablePath() const = 0;
};

}  // namespace zd::platform
