/*
 * Stands in for the download service by writing selected calls into a list of names and answering
 * from plain public fields. Lists handed in through the setters or appendToDownloadList are kept
 * in memory, and resetState and hasActiveWork later read the album and track states found there.
 * Two function hooks let a test act during downloadProducts and supply albums during
 * updateOrderProducts. The remaining operations finish at once with an empty, false or null
 * answer, and no method here emits a signal.
 */
#pragma once

#include "services/download/download_service.h"
#include "services/download/state_rules.h"

#include <QAbstractListModel>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace zd::test {

// The download service's interface with recorded calls and scripted answers,
// for the start-up and headless tests that do not download.
class FakeDownloadService : public DownloadService {
  Q_OBJECT
 public:
  FakeDownloadService() = default;

  bool isLoading() const override { return false; }
  int awaitingCount() const override { return int(m_awaiting.size()); }
  int toDownloadCount() const override { return 0; }
  int inProgressCount() const override { return 0; }
  int finishedCount() const override { return 0; }
  bool isPaused() const override { return paused; }
  int simultaneousDownloads() const override { return limit; }
  int retriesWaiting() const override { return retries; }
  // A retry waits or an album or track is under way; tests emit
  // activeWorkChanged when they change that behind the service's back.
  bool hasActiveWork() const override {
    // Checked before the lists, so a waiting retry counts as work even when no album is loaded.
    if (retries > 0) return true;
    for (const AlbumModelPtr& a : m_download) {
      if (rules::isUnderWay(a->currentState)) return true;
      for (const TrackModelPtr& t : a->tracks)
        if (rules::isUnderWay(t->currentState)) return true;
    }
    return false;
  }

  const AlbumList& downloadList() const override { return m_download; }
  const AlbumList& awaitingList() const override { return m_awaiting; }
  // Replaces the list without recording a call, so a test can prepare albums and still compare
  // calls exactly; appendToDownloadList leaves its name behind.
  void setDownloadList(AlbumList albums) override { m_download = std::move(albums); }
  void appendToDownloadList(const AlbumList& albums) override {
    calls << QStringLiteral("appendToDownloadList");
    m_download += albums;
  }
  void setAwaitingList(AlbumList albums) override { m_awaiting = std::move(albums); }
  void refreshDownloadList(const QList<int>&) override {}
  void refreshAwaitingList(const QList<int>&) override {}
  void refreshAlbum(const QString&, const QList<int>&) override {}
  QAbstractListModel* downloadListModel() override { return nullptr; }
  QAbstractListModel* awaitingListModel() override { return nullptr; }

  QCoro::Task<> downloadProducts() override {
    calls << QStringLiteral("downloadProducts");
    // QCoro tasks start running when called, so the hook has finished before the caller gets the
    // task back. It is optional, and calling an empty std::function would throw.
    if (onDownloadProducts) onDownloadProducts(*this);
    co_return;
  }
  QCoro::Task<> downloadProduct(AlbumModelPtr) override { co_return; }
  QCoro::Task<bool> downloadFile(AlbumModelPtr, TrackModelPtr) override { co_return false; }
  void downloadStateChanged(std::shared_ptr<DownloadTask>) override {}
  QCoro::Task<> trackConverted(std::shared_ptr<ConvertJob>) override { co_return; }
  QCoro::Task<bool> writeTags(AlbumModelPtr, TrackModelPtr, QString) override { co_return false; }
  QCoro::Task<> retryDownload(AlbumModelPtr, TrackModelPtr) override { co_return; }
  QCoro::Task<> retryAlbum(QString) override { co_return; }
  QCoro::Task<> pauseAllDownloads() override {
    calls << QStringLiteral("pauseAllDownloads");
    paused = true;
    co_return;
  }
  QCoro::Task<> resumeAllDownloads() override { co_return; }
  QCoro::Task<> clearQueued() override { co_return; }
  QCoro::Task<> clearFinished() override { co_return; }
  void sortByTitle() override {}
  QCoro::Task<> removeAlbum(AlbumModelPtr) override { co_return; }
  QCoro::Task<> removeTrack(TrackModelPtr) override { co_return; }
  QCoro::Task<> removeAwaitingTracks(QString, std::function<bool(const TrackModel&)>) override { co_return; }
  void removeAwaitingGoodie(QString, int) override {}
  void refreshListCount() override { calls << QStringLiteral("refreshListCount"); }
  QCoro::Task<> updateConcurrentDl(int n) override {
    // With n = 3 the entry reads "updateConcurrentDl 3", and simultaneousDownloads answers 3 from
    // then on.
    calls << QStringLiteral("updateConcurrentDl %1").arg(n);
    limit = n;
    co_return;
  }
  QCoro::Task<> saveHistory() override {
    calls << QStringLiteral("saveHistory");
    co_return;
  }
  QCoro::Task<> resetState() override {
    calls << QStringLiteral("resetState");
    // Thrown inside a coroutine, the error reaches the caller when the task is awaited, not at the
    // call. The call is already recorded by then, and the states of an earlier reset are kept.
    if (failResetState) throw std::runtime_error("reset failed");
    // The states as resetState finds them.
    statesAtReset.clear();
    albumStatesAtReset.clear();
    // Track states go into one flat list in album order: albums with 3 and 1 tracks give 4
    // entries, the last from the second album. They are copied values, so later changes to the
    // models do not show.
    for (const AlbumModelPtr& a : m_download) {
      albumStatesAtReset << a->currentState;
      for (const TrackModelPtr& t : a->tracks) statesAtReset << t->currentState;
    }
    co_return;
  }
  QCoro::Task<> downloadCover(AlbumModelPtr) override { co_return; }
  QCoro::Task<> downloadGoodies(AlbumModelPtr) override { co_return; }
  QCoro::Task<std::optional<QString>> getTrackToken(QStringList) override { co_return std::nullopt; }
  QCoro::Task<std::optional<AlbumList>> getPurchasedFiles(QStringList) override { co_return std::nullopt; }
  QCoro::Task<> updateOrderProducts(QString token) override {
    calls << QStringLiteral("updateOrderProducts ") + token;
    // Albums are added behind those already waiting; with no hook set only the call is recorded.
    if (onIntake) m_awaiting += onIntake(token);
    co_return;
  }
  QCoro::Task<bool> isDriveFull(QString) override { co_return false; }

  // Names in the order of the calls, some with an argument appended after a space.
  QStringList calls;
  QList<ProductState> statesAtReset;
  QList<ProductState> albumStatesAtReset;
  bool failResetState = false;
  bool paused = false;
  int limit = 2;
  int retries = 0;
  // The albums an intake adds to the awaiting list.
  std::function<AlbumList(const QString&)> onIntake;
  std::function<void(FakeDownloadService&)> onDownloadProducts;

 private:
  AlbumList m_download;
  AlbumList m_awaiting;
};

}  // namespace zd::test
