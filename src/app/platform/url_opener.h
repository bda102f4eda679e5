/*
 * Interface for asking the platform to open a URL or a folder, answered with a bool.
 */
#pragma once

#include "platform/plugin.h"

#include <QString>
#include <QUrl>

namespace zd::platform {

class UrlOpener : public PluginOf<PluginKind::urlOpener> {
 public:
  virtual bool openUrl(const QUrl& url) = 0;
  virtual bool openFolder(const QString& path) = 0;
};

}  // namespace zd::platform
