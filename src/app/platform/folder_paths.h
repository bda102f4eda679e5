/*
 * Interface through which the application asks the platform for its standard folders and for the
 * mounted volumes, each described by root path and byte counts.
 */
#pragma once

#include "platform/plugin.h"

#include <QList>
#include <QString>

namespace zd::platform {

struct Volume {
  QString rootPath;
  qint64 bytesAvailable = 0;
  qint64 bytesTotal = 0;
};

class FolderPaths : public PluginOf<PluginKind::folderPaths> {
 public:
  virtual QString applicationSupport() const = 0;
  virtual QString downloads() const = 0;
  virtual QString temporary() const = 0;
  // The mounted volumes with their free space.
  virtual QList<Volume> mountedVolumes() const = 0;
};

}  // namespace zd::platform
