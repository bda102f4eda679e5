#pragma once

#include "core/download_manager/download_job.h"
#include "core/download_manager/download_task.h"
#include "core/download_manager/event_stream.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace zd {

// Runs every file download of the application: a first-in first-out queue of
// jobs, at most maxConcurrentDownloads tasks at once, each started task
// published on taskStream, each task's reported states copied into its state.
//
// The manager and its tasks live on the thread that made the manager (the
// GUI thread): the queue is bookkeeping that the download service reads as
// it goes. Each task's transfer (network, partial file, writes, size check)
// lives on the manager's transfer thread, so that a slow disk or network
// never holds up the window.
class DownloadManager : public QObject {
  Q_OBJECT
 public:
  using TaskPtr = std::shared_ptr<DownloadTask>;

  explicit DownloadManager(QObject* parent = nullptr);
  ~DownloadManager() override;

  void addJob(DownloadJob job);
  void setMaxConcurrentDownloads(int n);
  int maxConcurrentDownloads() const { return m_maxConcurrentDownloads; }

  // The running track task with this id; goodies and covers are never returned.
  TaskPtr getTask(const QString& id) const;

  void pauseAllTasks();
  void resumeAllTasks();
  void clearAll();

  // Every started task, once, asynchronously and in start order.
  BroadcastStream<TaskPtr>& taskStream() { return m_taskStream; }

  const QList<DownloadJob>& jobQueue() const { return m_jobQueue; }
  const QList<TaskPtr>& activeTasks() const { return m_activeTasks; }
  bool allPaused() const { return m_allPaused; }
  // No job waits and no task runs.
  bool isIdle() const { return m_jobQueue.isEmpty() && m_activeTasks.isEmpty(); }
  // A download of a job that `which` accepts is under way (its attempt runs).
  bool hasRunningJob(const std::function<bool(const DownloadJob&)>& which) const;

  // Handed to every task started from now on.
  void setStallTimeout(std::chrono::milliseconds timeout) { m_stallTimeout = timeout; }
  // For the download benchmark only: every task on one network client of the
  // manager. Each attempt has its own client otherwise, which was measured to
  // cost less CPU and time for large files (one network thread per client).
  void setSharedNetwork(bool shared) { m_shared = shared; }

  // A server that answers 429 or 503 with "Retry-After" is left alone for
  // that long (at least a second, at most this): the file's job goes back to
  // the head of the queue, no download from that host starts meanwhile, and
  // it does not count as a failure. Only after this many such answers in a
  // row for one file does the next one fail the download.
  static constexpr int kMaxRetryLaterInARow = 10;
  void setMaxRetryAfter(std::chrono::milliseconds max) { m_maxRetryAfter = max; }
  // How long downloads from the host of `url` are still held back; zero when they may start.
  std::chrono::milliseconds waitLeft(const QString& url) const;

 Q_SIGNALS:
  void idleChanged();
  // A host's wait began, grew or ended.
  void waitsChanged();

 private:
  // Stops the running transfers, keeping their partial files (at quit).
  void pauseRunningTasks();
  void checkIdle();
  void _startNextTasks();
  void _startTask(DownloadJob job);
  void onTaskState(const TaskPtr& task, DownloadState state);
  void removeActive(const DownloadTask* task);
  bool requeueIfAskedToWait(const TaskPtr& task);
  void holdHost(const QString& host, std::chrono::milliseconds wait);
  void releaseHolds();
  bool isHeld(const QString& host) const;

  int m_maxConcurrentDownloads = 2;
  QList<DownloadJob> m_jobQueue;
  QList<TaskPtr> m_activeTasks;
  BroadcastStream<TaskPtr> m_taskStream;
  bool m_allPaused = false;
  bool m_wasIdle = true;
  std::chrono::milliseconds m_stallTimeout = DownloadTask::kDefaultStallTimeout;
  bool m_shared = false;
  std::chrono::milliseconds m_maxRetryAfter;
  QHash<QString, QDeadlineTimer> m_holds;  // by host and port
  QHash<QString, int> m_retryLaterInARow;  // by save path
  QTimer m_holdTimer;
  QNetworkAccessManager* m_network = nullptr;  // lives on the transfer thread
  QThread* m_thread;
};

}  // namespace zd
