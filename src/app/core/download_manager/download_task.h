#pragma once

#include "core/download_manager/download_job.h"
#include "core/download_manager/event_stream.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace zd {

class FileTransfer;

// Downloads one file to its final path through a ".partial" file beside it,
// resuming with a range request when a partial file is already there. Reports
// its life on stateEvents; never decides what happens next.
//
// The task lives on the thread that made it (the GUI thread in the
// application) and holds what the rest of the application reads: the job,
// the states, the byte counts. The bytes themselves, the partial file and
// every file operation belong to its FileTransfer on the transfer thread;
// the two speak only through queued calls and signals.
//
// Tasks are always held through the shared pointer of create(): a running
// attempt keeps its task alive until the attempt has ended.
class DownloadTask : public QObject, public std::enable_shared_from_this<DownloadTask> {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kDefaultStallTimeout{60000};

  // The transfer runs on `transferThread`; without one, on the task's own
  // thread (the same queued conversation, for tests and tools).
  static std::shared_ptr<DownloadTask> create(DownloadJob job, QThread* transferThread = nullptr);
  ~DownloadTask() override;

  const DownloadJob& job() const { return m_job; }
  QString partialPath() const { return m_job.savePath + QStringLiteral(".partial"); }

  // The state as published by the download manager.
  DownloadState state() const { return m_state; }
  void setState(DownloadState state);

  // Every state the task reports, in order (single listener).
  EventStream<DownloadState>& stateEvents() { return m_stateEvents; }

  double progress() const { return m_progress; }
  std::optional<qint64> totalSize() const { return m_totalSize; }
  // Bytes in the partial file so far and the expected size of the whole
  // file (absent while the server has not told it), as of the last
  // progressChanged.
  qint64 bytesReceived() const { return m_bytesReceived; }
  std::optional<qint64> bytesExpected() const { return m_bytesExpected; }
  bool pauseRequested() const { return m_pauseRequested; }
  bool cancelRequested() const { return m_cancelRequested; }
  bool isRunning() const { return m_attemptRunning; }
  // The last finished file had another size than announced and was deleted.
  bool finishedWithWrongSize() const { return m_wrongSize; }
  // The last attempt failed because the server asked to come back after
  // this wait ("Retry-After" on a 429 or 503), unbounded.
  std::optional<std::chrono::milliseconds> retryAfter() const { return m_retryAfter; }
  // The manager has put the task's job back in its queue: a new task will
  // carry it, and this one reports nothing more.
  bool isRequeued() const { return m_requeued; }
  void markRequeued() { m_requeued = true; }

  // A client living on the transfer thread for the requests of later
  // attempts; without one, each attempt makes its own.
  void setNetwork(QNetworkAccessManager* network) { m_network = network; }

  // An attempt that receives no byte for this long fails like a network error.
  void setStallTimeout(std::chrono::milliseconds timeout) { m_stallTimeout = timeout; }
  std::chrono::milliseconds stallTimeout() const { return m_stallTimeout; }

  // Runs one attempt; completes when it has ended and never fails.
  QCoro::Task<> start(std::function<void(double)> onProgress = {});
  void pause();
  void resume();
  void cancel();

 Q_SIGNALS:
  void stateChanged(zd::DownloadState state);
  // Progress of the running attempt: the fraction, and the byte counts
  // through bytesReceived and bytesExpected. Also told when the size is
  // unknown. A few times a second at most.
  void progressChanged(double progress);
  void attemptEnded();

 private:
  DownloadTask(DownloadJob job, QThread* transferThread);

  void report(DownloadState state) { m_stateEvents.add(state); }
  void onProgressed(qint64 received, qint64 expected, double fraction);
  void onAttemptEnded();
  // Runs `call` on the transfer, on its thread.
  void toTransfer(std::function<void(FileTransfer&)> call);

  DownloadJob m_job;
  std::shared_ptr<FileTransfer> m_transfer;
  DownloadState m_state = DownloadState::inQueue;
  EventStream<DownloadState> m_stateEvents;
  std::function<void(double)> m_onProgress;
  double m_progress = 0;
  std::optional<qint64> m_totalSize;
  qint64 m_bytesReceived = 0;
  std::optional<qint64> m_bytesExpected;
  bool m_pauseRequested = false;
  bool m_cancelRequested = false;
  bool m_attemptRunning = false;
  bool m_wrongSize = false;
  bool m_requeued = false;
  std::optional<std::chrono::milliseconds> m_retryAfter;
  int m_interruptions = 0;  // pauses and cancellations so far
  std::chrono::milliseconds m_stallTimeout = kDefaultStallTimeout;
  QNetworkAccessManager* m_network = nullptr;
};

}  // namespace zd
