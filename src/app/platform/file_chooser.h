#pragma once

#include "platform/plugin.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace zd::platform {

class FileChooser : public PluginOf<PluginKind::fileChooser> {
 public:
  // The chosen folder, or nothing when the user cancelled.
  virtual QCoro::Task<std::optional<QString>> getDirectoryPath(QString title, QString initialDirectory) = 0;
};

}  // namespace zd::platform
