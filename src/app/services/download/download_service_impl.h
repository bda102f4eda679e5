#pragma once

#include "core/download_manager/download_manager.h"
#include "model/local/download_record.h"
#include "services/audio_convert/convert_job.h"
#include "services/download/album_list_model.h"
#include "services/download/download_service.h"
#include "services/download/file_checks.h"
#include "services/download/state_rules.h"
#include "services/download/store_api_client.h"
#include "services/download/transfer_progress.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <memory>

namespace zd {

class AlbumDoneHook;
class AnalitycsService;
class AudioConvertService;
class DatabaseService;
class Logger;
class Settings;
class TagManagerService;

class DownloadServiceImpl : public DownloadService {
  Q_OBJECT
 public:
  struct Options {
    QString storeApiBase;                           // empty: the build setting
    std::chrono::milliseconds retryDelay{5000};     // before an automatic retry
    std::chrono::milliseconds stallTimeout{60000};  // of every download
    // Every finished file is decoded to its end and its checksum recorded.
    // Off only where conversion and tagging are fakes that write no audio,
    // and for a benchmark (ZEMBRA_SKIP_FILE_CHECKS=1).
    bool verifyFiles = !qEnvironmentVariableIsSet("ZEMBRA_SKIP_FILE_CHECKS");
  };

  // Finds the database, analytics, conversion and tagging services.
  explicit DownloadServiceImpl(Registry& registry);
  DownloadServiceImpl(Registry& registry, Options options);
  ~DownloadServiceImpl() override;

  QCoro::Task<> onInit() override;

  bool isLoading() const override { return m_isLoading; }
  int awaitingCount() const override { return m_counts.awaiting; }
  int toDownloadCount() const override { return m_counts.toDownload; }
  int inProgressCount() const override { return m_counts.inProgress; }
  int finishedCount() const override { return m_counts.finished; }
  bool isPaused() const override { return m_isPaused; }
  int simultaneousDownloads() const override { return m_simultaneousDownloads; }
  int retriesWaiting() const override { return m_retriesWaiting; }
  bool hasActiveWork() const override { return m_activeWork; }
  void setAlbumDoneCommand(std::optional<QString> command) override { m_albumDoneCommand = std::move(command); }
  double downloadSpeed() const override { return m_progress->downloadSpeed(); }

  const AlbumList& downloadList() const override { return m_downloadModel->albums(); }
  const AlbumList& awaitingList() const override { return m_awaitingModel->albums(); }
  void setDownloadList(AlbumList albums) override;
  void appendToDownloadList(const AlbumList& albums) override;
  void setAwaitingList(AlbumList albums) override;
  void refreshDownloadList(const QList<int>& roles) override;
  void refreshAwaitingList(const QList<int>& roles) override;
  void refreshAlbum(const QString& id, const QList<int>& roles) override;
  QAbstractListModel* downloadListModel() override { return m_downloadModel; }
  QAbstractListModel* awaitingListModel() override { return m_awaitingModel; }

  QCoro::Task<> downloadProducts() override;
  QCoro::Task<> downloadProduct(AlbumModelPtr album) override;
  QCoro::Task<bool> downloadFile(AlbumModelPtr album, TrackModelPtr track) override;
  void downloadStateChanged(std::shared_ptr<DownloadTask> task) override;
  QCoro::Task<> trackConverted(std::shared_ptr<ConvertJob> job) override;
  QCoro::Task<bool> writeTags(AlbumModelPtr album, TrackModelPtr track, QString outputPath) override;
  QCoro::Task<> retryDownload(AlbumModelPtr album, TrackModelPtr track) override;
  QCoro::Task<> retryAlbum(QString id) override;
  QCoro::Task<> pauseAllDownloads() override;
  QCoro::Task<> resumeAllDownloads() override;
  QCoro::Task<> clearQueued() override;
  QCoro::Task<> clearFinished() override;
  void sortByTitle() override;
  QCoro::Task<> removeAlbum(AlbumModelPtr album) override;
  QCoro::Task<> removeTrack(TrackModelPtr track) override;
  QCoro::Task<> removeAwaitingTracks(QString albumId, std::function<bool(const TrackModel&)> which) override;
  void removeAwaitingGoodie(QString albumId, int index) override;
  void refreshListCount() override;
  QCoro::Task<> updateConcurrentDl(int limit) override;
  QCoro::Task<> saveHistory() override;
  QCoro::Task<> resetState() override;
  QCoro::Task<> downloadCover(AlbumModelPtr album) override;
  QCoro::Task<> downloadGoodies(AlbumModelPtr album) override;

  QCoro::Task<std::optional<QString>> getTrackToken(QStringList tokens) override;
  QCoro::Task<std::optional<AlbumList>> getPurchasedFiles(QStringList tokens) override;
  QCoro::Task<> updateOrderProducts(QString token) override;

  QCoro::Task<bool> isDriveFull(QString folder) override;

  QCoro::Task<> findDownloadedTracks(AlbumList albums, QString baseFolder) override;
  void downloadAgain(QString albumId) override;
  // What was downloaded, loaded on first use.
  const DownloadRecord& downloadRecord() { return _record(); }

  DownloadManager& downloadManager() { return *m_manager; }
  StoreApiClient& storeApi() { return m_store; }
  void setRetryDelay(std::chrono::milliseconds delay) { m_options.retryDelay = delay; }
  bool concurrencyLowered() const { return m_concurrencyLowered; }
  int savedConcurrentDownloads() const { return m_savedConcurrentDownloads; }

 private:
  class Busy;

  // The settings in effect; null until they were first loaded.
  const Settings* settings() const;
  bool _computeActiveWork() const;
  void _updateActiveWork();
  bool coverDownloadOn() const;
  bool goodiesDownloadOn() const;
  void setLoading(bool loading);
  void setPaused(bool paused);
  void setSimultaneous(int n);
  // The manager's limit and `simultaneousDownloads`, without touching the
  // limit to restore.
  void applyConcurrency(int limit);
  void setRetriesWaiting(int n);
  // Carries the store's waits of the queued downloads into their albums, and
  // keeps their countdown moving while one lasts.
  void _refreshStoreWaits();
  // Holds off idle sleep while work runs and the queue is not paused, unless the user turned it off.
  void _updateSleepInhibitor();
  QSet<QString> _takenTrackNames(const AlbumModel& album, const TrackModel& except) const;

  QCoro::Task<> _onTaskState(DownloadJob job, DownloadState state);
  QCoro::Task<> _onTrackState(DownloadJob job, ProductState mapped);
  QCoro::Task<> _scheduleRetry(AlbumModelPtr album, TrackModelPtr track);
  QCoro::Task<> _refreshAlbumState(AlbumModelPtr album);
  void _startRefreshAlbumState(const AlbumModelPtr& album);
  void _reportStep(const TrackModel& track, const QString& step, const QString& status);
  TrackModelPtr _trackOfJob(const AlbumModel& album, const DownloadJob& job) const;
  // The album's cover for tagging, once its download has ended; nothing when
  // there is none (logged once per album when it could not be downloaded).
  QCoro::Task<std::optional<QString>> _coverForTags(AlbumModelPtr album);
  QString _trackFilename(const AlbumModel& album, const TrackModel& track) const;

  QCoro::Task<> _findDownloadedTracks(AlbumModelPtr album, QString baseFolder);
  DownloadRecord& _record();
  void _saveRecord();
  struct VerifiedFile {
    qint64 size = 0;
    QString problem;  // empty when the file plays to its end; it is removed otherwise
  };
  // Decodes the finished file to its end and records its checksum.
  QCoro::Task<VerifiedFile> _verifyOutput(AlbumModelPtr album, TrackModelPtr track, QString outputPath);

  Options m_options;
  Logger& m_log;
  Registry& m_registry;
  QPointer<DatabaseService> m_database;
  QPointer<AnalitycsService> m_analytics;
  QPointer<AudioConvertService> m_convert;
  // Made on first use, when the first track is tagged.
  TagManagerService* tagManager();
  QPointer<TagManagerService> m_tagManager;
  DownloadManager* m_manager;
  StoreApiClient m_store;
  AlbumListModel* m_downloadModel;
  AlbumListModel* m_awaitingModel;
  TransferProgress* m_progress;
  // Tasks whose states are followed, until they end.
  QHash<const DownloadTask*, std::shared_ptr<DownloadTask>> m_tasks;

  bool m_isLoading = false;
  bool m_isPaused = false;
  int m_simultaneousDownloads = 2;
  int m_retriesWaiting = 0;
  int m_busyOperations = 0;  // starts of albums and album-state refreshes running
  bool m_activeWork = false;
  rules::ListCounts m_counts;
  bool m_titleSortAscending = false;
  std::optional<DownloadRecord> m_record;
  // Checksums taken in this run, by path, so that checking again costs a look at the file.
  QHash<QString, fileChecks::FileDigest> m_digests;
  // The latest check of each waiting album: an earlier one that ends later is dropped.
  QHash<QString, quint64> m_presenceRuns;
  bool m_concurrencyLowered = false;
  int m_savedConcurrentDownloads = 2;
  QTimer m_storeWaitTicker;
  bool m_keepingAwake = false;
  AlbumDoneHook* m_albumDoneHook;
  std::optional<QString> m_albumDoneCommand;
  // Albums started in this run and not finished yet: the command runs once each finishes.
  QSet<QString> m_albumsUnderWay;
  // Albums whose missing cover was logged in this run.
  QSet<QString> m_coverMissingLogged;
};

}  // namespace zd
