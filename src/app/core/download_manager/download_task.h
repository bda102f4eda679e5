#pragma once

#include "core/download_manager/cancel_token.h"
#include "core/download_manager/download_job.h"
#include "core/download_manager/event_stream.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;
class QFile;

namespace zd {

// Downloads one file to its final path through a ".partial" file beside it,
// resuming with a range request when a partial file is already there. Reports
// its life on stateEvents; never decides what happens next.
//
// Tasks are always held through the shared pointer of create(): a running
// attempt keeps its task alive until the attempt has ended.
class DownloadTask : public QObject, public std::enable_shared_from_this<DownloadTask> {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kDefaultStallTimeout{60000};
  static constexpr qint64 kReadBufferSize = 256 * 1024;
  static constexpr int kMaxRedirects = 5;

  static std::shared_ptr<DownloadTask> create(DownloadJob job);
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

  // The client for the requests of later attempts; without one, each attempt makes its own.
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
  // through bytesReceived and bytesExpected. Also told when the size is unknown.
  void progressChanged(double progress);
  void attemptEnded();

 private:
  explicit DownloadTask(DownloadJob job);

  struct Request;
  enum class Outcome { completed, canceled, httpError, otherError };

  void report(DownloadState state);
  void setProgress(double progress, const std::function<void(double)>& onProgress);
  QCoro::Task<> runAttempt(std::function<void(double)> onProgress);
  QCoro::Task<std::optional<qint64>> headContentLength(QNetworkAccessManager& network, Outcome& outcome,
                                                       QString& error);
  QCoro::Task<Outcome> transfer(QNetworkAccessManager& network, std::optional<qint64> resumeFrom, QString& error,
                                const std::function<void(double)>& onProgress);
  QCoro::Task<> handleFailure(Outcome outcome, const QString& error, const CancelToken& token);
  bool finishFile(QString& error);
  QCoro::Task<> _deleteFile(QString path);

  DownloadJob m_job;
  DownloadState m_state = DownloadState::inQueue;
  EventStream<DownloadState> m_stateEvents;
  double m_progress = 0;
  std::optional<qint64> m_totalSize;
  qint64 m_bytesReceived = 0;
  std::optional<qint64> m_bytesExpected;
  bool m_pauseRequested = false;
  bool m_cancelRequested = false;
  std::shared_ptr<CancelToken> m_cancelToken;
  bool m_attemptRunning = false;
  std::chrono::milliseconds m_stallTimeout = kDefaultStallTimeout;
  QPointer<QNetworkAccessManager> m_network;
};

}  // namespace zd
