#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace zd {

class AlbumModel;

// The states a download task reports, in declared order.
enum class DownloadState { inQueue, downloading, paused, failed, finished, canceled };

// The kind of file a job downloads, in declared order.
enum class DownloadType { cover, largeCover, goodie, track };

QString nameOf(DownloadState state);
QString nameOf(DownloadType type);

// One file to download.
struct DownloadJob {
  QString url;
  QString savePath;  // the task writes to savePath + ".partial" first
  DownloadType type = DownloadType::track;
  std::shared_ptr<AlbumModel> album;  // shared with the download list, not owned by the job
  std::optional<QString> id;          // trackId for tracks, the goodie's id for goodies, none for covers
};

}  // namespace zd
