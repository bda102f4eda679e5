#pragma once

#include "core/registry.h"

#include <QString>

namespace zd {

// Usage events for the analytics service: the settings on every save and each
// track download that starts. Sending never fails its caller.
class AnalitycsService : public Service {
  Q_OBJECT
 public:
  using Service::Service;

  virtual void initMixpanel() = 0;
  // "DownloaderApp Settings"
  virtual void trackSettings(bool openWithOS, const QString& displayMode, const QString& language,
                             const QString& defaultFormat, const QString& storageLocation, qint64 simultaneousDownload,
                             bool coverDownload, bool goodiesDownload) = 0;
  // "Downloaded Content"
  virtual void trackDownload(const QString& itemType, const QString& itemFormat, const QString& itemQuality) = 0;
  // Writes the pipeline step to the log only.
  virtual void trackDownloadStep(const QString& format, const QString& quality, const QString& trackId,
                                 const QString& isrc, const QString& step, const QString& status) = 0;
};

}  // namespace zd
