#pragma once

#include "core/registry.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service.h"
#include "services/download/library_service.h"
#include "services/download/purchase_intake_service.h"
#include "services/download/state_rules.h"

#include <QStringList>

#include <functional>
#include <stdexcept>

namespace zd::test {

class FakeDownloadServices;

// The real lists, without storing and without counting, with their calls recorded.
class RecordingLists : public DownloadListsService {
 public:
  explicit RecordingLists(QStringList& calls) : DownloadListsService(nullptr), m_calls(calls) {}
  void appendToDownloadList(const AlbumList& albums) override {
    m_calls << QStringLiteral("appendToDownloadList");
    DownloadListsService::appendToDownloadList(albums);
  }
  void refreshListCount() override { m_calls << QStringLiteral("refreshListCount"); }
  QCoro::Task<> saveHistory() override {
    m_calls << QStringLiteral("saveHistory");
    co_return;
  }

 private:
  QStringList& m_calls;
};

// The queue's interface with recorded calls and scripted answers.
class FakeQueue : public DownloadQueueService {
 public:
  explicit FakeQueue(FakeDownloadServices& d) : m_d(d) {}
  bool isPaused() const override;
  int simultaneousDownloads() const override;
  // A retry waits or an album or track is under way; tests emit
  // activeWorkChanged when they change that behind the service's back.
  bool hasActiveWork() const override;
  void setAlbumDoneCommand(std::optional<QString>) override {}
  QCoro::Task<> downloadProducts() override;
  QCoro::Task<> retryAlbum(QString) override { co_return; }
  QCoro::Task<> pauseAllDownloads() override;
  QCoro::Task<> resumeAllDownloads() override { co_return; }
  QCoro::Task<> clearQueued() override { co_return; }
  QCoro::Task<> updateConcurrentDl(int n) override;
  QCoro::Task<> resetState() override;

 private:
  FakeDownloadServices& m_d;
};

// The intake's interface: the albums a token brings are scripted.
class FakeIntake : public PurchaseIntakeService {
 public:
  explicit FakeIntake(FakeDownloadServices& d) : m_d(d) {}
  bool isLoading() const override { return false; }
  QCoro::Task<std::optional<QString>> getTrackToken(QStringList) override { co_return std::nullopt; }
  QCoro::Task<std::optional<AlbumList>> getPurchasedFiles(QStringList) override { co_return std::nullopt; }
  QCoro::Task<> updateOrderProducts(QString token) override;

 private:
  FakeDownloadServices& m_d;
};

// Nothing is ever on the disk.
class FakeLibrary : public LibraryService {
 public:
  QCoro::Task<> findDownloadedTracks(AlbumList, QString) override { co_return; }
  void downloadAgain(QString) override {}
  void recordFile(const AlbumModel&, const TrackModel&, const QString&, const fileChecks::FileDigest&) override {}
};

// The download services that the start-up and headless tests use, as fakes
// that record their calls (in one list, in order) and answer as scripted,
// for the tests that do not download.
class FakeDownloadServices {
 public:
  FakeDownloadServices() : lists(calls), queue(*this), intake(*this) {}

  // Puts the fakes into the registry; it never deletes them.
  void registerIn(Registry& registry) {
    registry.putInstance<DownloadListsService>(&lists);
    registry.putInstance<DownloadQueueService>(&queue);
    registry.putInstance<PurchaseIntakeService>(&intake);
    registry.putInstance<LibraryService>(&library);
  }

  const AlbumList& downloadList() const { return lists.downloadList(); }
  const AlbumList& awaitingList() const { return lists.awaitingList(); }

  QStringList calls;
  QList<ProductState> statesAtReset;
  QList<ProductState> albumStatesAtReset;
  bool failResetState = false;
  bool paused = false;
  int limit = 2;
  int retries = 0;
  // The albums an intake adds to the awaiting list.
  std::function<AlbumList(const QString&)> onIntake;
  std::function<void(FakeDownloadServices&)> onDownloadProducts;

  RecordingLists lists;
  FakeQueue queue;
  FakeIntake intake;
  FakeLibrary library;
};

inline bool FakeQueue::isPaused() const { return m_d.paused; }
inline int FakeQueue::simultaneousDownloads() const { return m_d.limit; }

inline bool FakeQueue::hasActiveWork() const {
  if (m_d.retries > 0) return true;
  for (const AlbumModelPtr& a : m_d.downloadList()) {
    if (rules::isUnderWay(a->currentState)) return true;
    for (const TrackModelPtr& t : a->tracks)
      if (rules::isUnderWay(t->currentState)) return true;
  }
  return false;
}

inline QCoro::Task<> FakeQueue::downloadProducts() {
  m_d.calls << QStringLiteral("downloadProducts");
  if (m_d.onDownloadProducts) m_d.onDownloadProducts(m_d);
  co_return;
}

inline QCoro::Task<> FakeQueue::pauseAllDownloads() {
  m_d.calls << QStringLiteral("pauseAllDownloads");
  m_d.paused = true;
  co_return;
}

inline QCoro::Task<> FakeQueue::updateConcurrentDl(int n) {
  m_d.calls << QStringLiteral("updateConcurrentDl %1").arg(n);
  m_d.limit = n;
  co_return;
}

inline QCoro::Task<> FakeQueue::resetState() {
  m_d.calls << QStringLiteral("resetState");
  if (m_d.failResetState) throw std::runtime_error("reset failed");
  // The states as resetState finds them.
  m_d.statesAtReset.clear();
  m_d.albumStatesAtReset.clear();
  for (const AlbumModelPtr& a : m_d.downloadList()) {
    m_d.albumStatesAtReset << a->currentState;
    for (const TrackModelPtr& t : a->tracks) m_d.statesAtReset << t->currentState;
  }
  co_return;
}

inline QCoro::Task<> FakeIntake::updateOrderProducts(QString token) {
  m_d.calls << QStringLiteral("updateOrderProducts ") + token;
  if (m_d.onIntake) m_d.lists.setAwaitingList(m_d.awaitingList() + m_d.onIntake(token));
  co_return;
}

}  // namespace zd::test
