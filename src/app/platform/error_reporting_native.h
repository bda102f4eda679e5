#pragma once

#include "platform/plugin.h"

#include <QMap>
#include <QString>

namespace zd::platform {

// The native half of error reporting: what the platform tells about the
// device and system an error happened on.
class ErrorReportingNative : public PluginOf<PluginKind::errorReportingNative> {
 public:
  // Flat keys such as "os.name", "os.version", "device.arch".
  virtual QMap<QString, QString> deviceContext() const = 0;
};

}  // namespace zd::platform
