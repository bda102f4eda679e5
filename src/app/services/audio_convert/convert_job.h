#pragma once

#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>

namespace zd {

class AlbumModel;
class TrackModel;

// One conversion request and its result. convert completes with the same
// object it was given.
struct ConvertJob {
  std::shared_ptr<AlbumModel> album;
  std::shared_ptr<TrackModel> track;
  std::optional<QString> outputPath;  // set on success only
  bool needsConversion = true;        // false: copy the downloaded file unchanged
};

using ConvertJobPtr = std::shared_ptr<ConvertJob>;

}  // namespace zd

Q_DECLARE_METATYPE(zd::ConvertJobPtr)
