#pragma once

#include "services/download/download_options.h"
#include "services/download/download_queue_service.h"

#include <QPointer>
#include <QTimer>

namespace zd {

class AlbumDoneHook;
class AnalitycsService;
class AudioConvertService;
class DatabaseService;
class Dialogs;
class DownloadListsService;
class DownloadManager;
class ExtrasService;
class TrackPipelineService;

class DownloadQueueServiceImpl : public DownloadQueueService {
  Q_OBJECT
 public:
  // Finds the lists, pipeline, extras, database, analytics and conversion
  // services, the download manager and the dialogs.
  explicit DownloadQueueServiceImpl(Registry& registry);
  ~DownloadQueueServiceImpl() override;

  QCoro::Task<> onInit() override;

  bool isPaused() const override { return m_isPaused; }
  int simultaneousDownloads() const override { return m_simultaneousDownloads; }
  bool hasActiveWork() const override { return m_activeWork; }
  double downloadSpeed() const override;
  void setAlbumDoneCommand(std::optional<QString> command) override { m_albumDoneCommand = std::move(command); }

  QCoro::Task<> downloadProducts() override;
  // Makes the album's folders, checks the free space, then queues its
  // covers, tracks and extras.
  QCoro::Task<> downloadProduct(AlbumModelPtr album);
  QCoro::Task<> retryAlbum(QString id) override;
  QCoro::Task<> pauseAllDownloads() override;
  QCoro::Task<> resumeAllDownloads() override;
  QCoro::Task<> clearQueued() override;
  QCoro::Task<> updateConcurrentDl(int limit) override;
  QCoro::Task<> resetState() override;

  bool concurrencyLowered() const { return m_concurrencyLowered; }
  int savedConcurrentDownloads() const { return m_savedConcurrentDownloads; }

 private:
  class Busy;

  bool computeActiveWork() const;
  void updateActiveWork();
  void setPaused(bool paused);
  void setSimultaneous(int n);
  // The manager's limit and `simultaneousDownloads`, without touching the
  // limit to restore.
  void applyConcurrency(int limit);
  // After every count of the lists: the limit lowered for an album queued
  // twice comes back once nothing is in progress.
  void onListCounted();
  // Carries the store's waits of the queued downloads into their albums, and
  // keeps their countdown moving while one lasts.
  void refreshStoreWaits();
  // Holds off idle sleep while work runs and the queue is not paused, unless the user turned it off.
  void updateSleepInhibitor();
  void runAlbumDoneCommand(const AlbumModelPtr& album);

  QPointer<DownloadListsService> m_lists;
  QPointer<TrackPipelineService> m_pipeline;
  QPointer<ExtrasService> m_extras;
  QPointer<DownloadManager> m_manager;
  QPointer<DatabaseService> m_database;
  QPointer<AnalitycsService> m_analytics;
  QPointer<AudioConvertService> m_convert;
  Dialogs& m_dialogs;

  bool m_isPaused = false;
  int m_simultaneousDownloads = 2;
  int m_busyOperations = 0;  // starts of albums running
  bool m_activeWork = false;
  bool m_concurrencyLowered = false;
  int m_savedConcurrentDownloads = 2;
  QTimer m_storeWaitTicker;
  bool m_keepingAwake = false;
  AlbumDoneHook* m_albumDoneHook;
  std::optional<QString> m_albumDoneCommand;
};

}  // namespace zd
