#pragma once

#include "core/download_manager/download_job.h"
#include "core/download_manager/download_task.h"
#include "core/registry.h"
#include "model/product_model.h"
#include "services/download/download_options.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <memory>

namespace zd {

class AnalitycsService;
class AudioConvertService;
class DatabaseService;
class DownloadListsService;
class DownloadManager;
class ExtrasService;
class LibraryService;
class Logger;
class PurchaseIntakeService;
class TagManagerService;
class TransferProgress;
struct ConvertJob;

// The road of one track: queued for download, followed through its
// download's states, retried after a failure, converted, tagged, checked to
// its end and recorded; and the album's state derived from its tracks after
// every step. Lives on the GUI thread.
class TrackPipelineService : public Service {
  Q_OBJECT
  Q_PROPERTY(int retriesWaiting READ retriesWaiting NOTIFY retriesWaitingChanged)

 public:
  // Finds the lists, intake, library, extras, database, analytics and
  // conversion services and the download manager; the tag manager on first use.
  TrackPipelineService(Registry& registry, DownloadOptions options);

  QCoro::Task<> onInit() override;

  QCoro::Task<bool> downloadFile(AlbumModelPtr album, TrackModelPtr track);
  void downloadStateChanged(std::shared_ptr<DownloadTask> task);
  QCoro::Task<> trackConverted(std::shared_ptr<ConvertJob> job);
  QCoro::Task<bool> writeTags(AlbumModelPtr album, TrackModelPtr track, QString outputPath);
  QCoro::Task<> retryDownload(AlbumModelPtr album, TrackModelPtr track);

  // Automatic track retries not yet queued again (waiting out their delay or
  // refreshing the address). Their albums may show no progress meanwhile,
  // yet they will still be downloaded.
  int retriesWaiting() const { return m_retriesWaiting; }
  // A retry waits or an album's state is being worked out and saved; told by workChanged.
  bool hasWork() const { return m_busyOperations > 0 || m_retriesWaiting > 0; }
  // Bytes per second of all running track downloads together.
  double downloadSpeed() const;
  void setRetryDelay(std::chrono::milliseconds delay) { m_options.retryDelay = delay; }

 Q_SIGNALS:
  void retriesWaitingChanged();
  void workChanged();
  void downloadSpeedChanged();
  // Once per album finished in this run, with its files in place and the history saved.
  void albumDone(AlbumModelPtr album);

 private:
  class Busy;
  struct VerifiedFile {
    qint64 size = 0;
    QString problem;  // empty when the file plays to its end; it is removed otherwise
  };

  void setRetriesWaiting(int n);
  QSet<QString> takenTrackNames(const AlbumModel& album, const TrackModel& except) const;
  QCoro::Task<> onTaskState(DownloadJob job, DownloadState state);
  QCoro::Task<> onTrackState(DownloadJob job, ProductState mapped);
  QCoro::Task<> scheduleRetry(AlbumModelPtr album, TrackModelPtr track);
  QCoro::Task<> refreshAlbumState(AlbumModelPtr album);
  void startRefreshAlbumState(const AlbumModelPtr& album);
  void reportStep(const TrackModel& track, const QString& step, const QString& status);
  TrackModelPtr trackOfJob(const AlbumModel& album, const DownloadJob& job) const;
  // Decodes the finished file to its end and records its checksum.
  QCoro::Task<VerifiedFile> verifyOutput(AlbumModelPtr album, TrackModelPtr track, QString outputPath);
  // Made on first use, when the first track is tagged.
  TagManagerService* tagManager();

  DownloadOptions m_options;
  Logger& m_log;
  Registry& m_registry;
  QPointer<DownloadListsService> m_lists;
  QPointer<PurchaseIntakeService> m_intake;
  QPointer<LibraryService> m_library;
  QPointer<ExtrasService> m_extras;
  QPointer<DownloadManager> m_manager;
  QPointer<DatabaseService> m_database;
  QPointer<AnalitycsService> m_analytics;
  QPointer<AudioConvertService> m_convert;
  QPointer<TagManagerService> m_tagManager;
  TransferProgress* m_progress;
  // Tasks whose states are followed, until they end.
  QHash<const DownloadTask*, std::shared_ptr<DownloadTask>> m_tasks;
  int m_retriesWaiting = 0;
  int m_busyOperations = 0;  // album-state refreshes running
  // Albums started in this run and not finished yet.
  QSet<QString> m_albumsUnderWay;
};

}  // namespace zd
