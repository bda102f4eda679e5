#pragma once

#include "core/registry.h"
#include "model/product_model.h"
#include "platform/folder_paths.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zd {

class DownloadTask;
struct ConvertJob;

// Downloads whole purchases: owns the awaiting list and the download list,
// drives every album from queued to finished (folders, disk space, covers,
// tracks, extras, retries, conversion, tags, album state), keeps the counters
// the screens show and saves the download list as history. The intake that
// turns a purchase token into waiting albums lives here too.
class DownloadService : public Service {
  Q_OBJECT
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(int awaitingCount READ awaitingCount NOTIFY countsChanged)
  Q_PROPERTY(int toDownloadCount READ toDownloadCount NOTIFY countsChanged)
  Q_PROPERTY(int inProgressCount READ inProgressCount NOTIFY countsChanged)
  Q_PROPERTY(int finishedCount READ finishedCount NOTIFY countsChanged)
  Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPausedChanged)
  Q_PROPERTY(int simultaneousDownloads READ simultaneousDownloads NOTIFY simultaneousDownloadsChanged)
  Q_PROPERTY(int retriesWaiting READ retriesWaiting NOTIFY retriesWaitingChanged)
  Q_PROPERTY(bool hasActiveWork READ hasActiveWork NOTIFY activeWorkChanged)
  Q_PROPERTY(double downloadSpeed READ downloadSpeed NOTIFY downloadSpeedChanged)
  Q_PROPERTY(QAbstractListModel* downloadListModel READ downloadListModel CONSTANT)
  Q_PROPERTY(QAbstractListModel* awaitingListModel READ awaitingListModel CONSTANT)

 public:
  using Service::Service;

  // --- observable state ---
  virtual bool isLoading() const = 0;
  virtual int awaitingCount() const = 0;
  virtual int toDownloadCount() const = 0;
  virtual int inProgressCount() const = 0;
  virtual int finishedCount() const = 0;
  virtual bool isPaused() const = 0;
  virtual int simultaneousDownloads() const = 0;
  // Automatic track retries not yet queued again (waiting out their delay or
  // refreshing the address). Their albums may show no progress meanwhile,
  // yet they will still be downloaded.
  virtual int retriesWaiting() const { return 0; }
  // Something is still going on: albums being started, a download queued or
  // running, a retry waiting, a track being converted or tagged, an album's
  // state being saved. An album's derived state can already read error while
  // other tracks of it are still at work. When it turns false, everything
  // started has settled. Changes are told by activeWorkChanged.
  virtual bool hasActiveWork() const = 0;
  // The command run after each finished album in place of the setting's
  // (the headless --on-album-done); nothing: the setting's.
  virtual void setAlbumDoneCommand(std::optional<QString> command) { Q_UNUSED(command); }
  // Bytes per second of all running track downloads together.
  virtual double downloadSpeed() const { return 0; }

  // The two lists. Change them through the service, or change an album in
  // place and call the matching refresh so that observers see it.
  virtual const AlbumList& downloadList() const = 0;
  virtual const AlbumList& awaitingList() const = 0;
  virtual void setDownloadList(AlbumList albums) = 0;
  virtual void appendToDownloadList(const AlbumList& albums) = 0;
  virtual void setAwaitingList(AlbumList albums) = 0;
  // After changing albums in place: signals these roles (AlbumListModel's
  // role groups) of every row.
  virtual void refreshDownloadList(const QList<int>& roles) = 0;
  virtual void refreshAwaitingList(const QList<int>& roles) = 0;
  // After changing one album in place: signals these roles of its row in
  // whichever list holds it.
  virtual void refreshAlbum(const QString& id, const QList<int>& roles) = 0;
  // List models of the two lists for the screens (one row per album, keyed by id).
  virtual QAbstractListModel* downloadListModel() = 0;
  virtual QAbstractListModel* awaitingListModel() = 0;

  // --- downloads ---
  virtual QCoro::Task<> downloadProducts() = 0;
  virtual QCoro::Task<> downloadProduct(AlbumModelPtr album) = 0;
  virtual QCoro::Task<bool> downloadFile(AlbumModelPtr album, TrackModelPtr track) = 0;
  virtual void downloadStateChanged(std::shared_ptr<DownloadTask> task) = 0;
  virtual QCoro::Task<> trackConverted(std::shared_ptr<ConvertJob> job) = 0;
  virtual QCoro::Task<bool> writeTags(AlbumModelPtr album, TrackModelPtr track, QString outputPath) = 0;
  virtual QCoro::Task<> retryDownload(AlbumModelPtr album, TrackModelPtr track) = 0;
  virtual QCoro::Task<> retryAlbum(QString id) = 0;
  virtual QCoro::Task<> pauseAllDownloads() = 0;
  virtual QCoro::Task<> resumeAllDownloads() = 0;
  virtual QCoro::Task<> clearQueued() = 0;
  virtual QCoro::Task<> clearFinished() = 0;
  virtual void sortByTitle() = 0;
  virtual QCoro::Task<> removeAlbum(AlbumModelPtr album) = 0;
  virtual QCoro::Task<> removeTrack(TrackModelPtr track) = 0;
  // Takes the tracks that match out of a waiting album; an album left
  // without tracks leaves the awaiting list.
  virtual QCoro::Task<> removeAwaitingTracks(QString albumId, std::function<bool(const TrackModel&)> which) = 0;
  // Takes one extra out of a waiting album (an album without extras stays).
  virtual void removeAwaitingGoodie(QString albumId, int index) = 0;
  virtual void refreshListCount() = 0;
  virtual QCoro::Task<> updateConcurrentDl(int limit) = 0;
  virtual QCoro::Task<> saveHistory() = 0;
  virtual QCoro::Task<> resetState() = 0;
  virtual QCoro::Task<> downloadCover(AlbumModelPtr album) = 0;
  virtual QCoro::Task<> downloadGoodies(AlbumModelPtr album) = 0;

  // --- store and intake ---
  // A fresh download address for a track, or nothing.
  virtual QCoro::Task<std::optional<QString>> getTrackToken(QStringList tokens) = 0;
  virtual QCoro::Task<std::optional<AlbumList>> getPurchasedFiles(QStringList tokens) = 0;
  // Fetches what a purchase token covers and adds it to the awaiting list.
  virtual QCoro::Task<> updateOrderProducts(QString token) = 0;

  // --- what is already on the disk ---
  // For each waiting album, in its format under baseFolder: the tracks whose
  // files are there (recorded with their size and checksum, or found at the
  // expected path, not recorded, and playing to their end, then recorded)
  // become finished, the others idle; the album is finished when all its
  // tracks are (already downloaded: not queued), idle otherwise. Albums the
  // user asked for again are left as they are.
  virtual QCoro::Task<> findDownloadedTracks(AlbumList albums, QString baseFolder) {
    Q_UNUSED(albums);
    Q_UNUSED(baseFolder);
    co_return;
  }
  // The user asks for a waiting album again: all its tracks are downloaded,
  // whatever is on the disk.
  virtual void downloadAgain(QString albumId) { Q_UNUSED(albumId); }

  // --- utilities ---
  // Less than 400 MiB free on the volume that holds the folder (on all
  // mounted volumes together when none of them is known to hold it).
  virtual QCoro::Task<bool> isDriveFull(QString folder) = 0;
  // Creates the folder (not its parents) when it is missing, then checks that
  // a file can be created in it.
  static QCoro::Task<bool> isDirectoryWritable(QString path);
  // The mounted volume that holds the path: the one with the longest root
  // that contains it; null when none does.
  static const platform::Volume* volumeHolding(const QList<platform::Volume>& volumes, const QString& path);
  // "1.50 KB", "2 KB", "-" for a text that is not a byte count.
  static QString filesize(const QString& bytes);

 Q_SIGNALS:
  void isLoadingChanged();
  void countsChanged();
  void isPausedChanged();
  void simultaneousDownloadsChanged();
  void retriesWaitingChanged();
  void activeWorkChanged();
  void downloadSpeedChanged();
  void downloadListChanged();
  void awaitingListChanged();
  // The intake asks the home shell to show the download queue.
  void showDownloadsRequested();
};

}  // namespace zd
