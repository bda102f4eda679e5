#pragma once

#include "core/registry.h"
#include "model/product_model.h"

#include <QString>

#include <optional>

namespace zd {

// Drives the download list: starts its albums (folders, free space, covers,
// tracks, extras), pauses, resumes and clears the queue, sets the number of
// simultaneous downloads, and tells whether work is still under way.
class DownloadQueueService : public Service {
  Q_OBJECT
  Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPausedChanged)
  Q_PROPERTY(int simultaneousDownloads READ simultaneousDownloads NOTIFY simultaneousDownloadsChanged)
  Q_PROPERTY(bool hasActiveWork READ hasActiveWork NOTIFY activeWorkChanged)
  Q_PROPERTY(double downloadSpeed READ downloadSpeed NOTIFY downloadSpeedChanged)

 public:
  using Service::Service;

  virtual bool isPaused() const = 0;
  virtual int simultaneousDownloads() const = 0;
  // Something is still going on: albums being started, a download queued or
  // running, a retry waiting, a track being converted or tagged, an album's
  // state being saved, an album's command running. An album's derived state
  // can already read error while other tracks of it are still at work. When
  // it turns false, everything started has settled.
  virtual bool hasActiveWork() const = 0;
  // Bytes per second of all running track downloads together.
  virtual double downloadSpeed() const { return 0; }
  // The command run after each finished album in place of the setting's
  // (the headless --on-album-done); nothing: the setting's.
  virtual void setAlbumDoneCommand(std::optional<QString> command) = 0;

  // Starts every album of the download list that can start.
  virtual QCoro::Task<> downloadProducts() = 0;
  // Starts the failed tracks of an album again.
  virtual QCoro::Task<> retryAlbum(QString id) = 0;
  virtual QCoro::Task<> pauseAllDownloads() = 0;
  virtual QCoro::Task<> resumeAllDownloads() = 0;
  // Stops every download and empties both lists.
  virtual QCoro::Task<> clearQueued() = 0;
  virtual QCoro::Task<> updateConcurrentDl(int limit) = 0;
  // After a start: what was under way in the stored list is idle again.
  virtual QCoro::Task<> resetState() = 0;

 Q_SIGNALS:
  void isPausedChanged();
  void simultaneousDownloadsChanged();
  void activeWorkChanged();
  void downloadSpeedChanged();
};

}  // namespace zd
