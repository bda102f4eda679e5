#pragma once

#include "core/download_manager/cancel_token.h"
#include "core/download_manager/download_job.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

namespace zd {

// The transfer engine's side of a download task: the requests, the partial
// file, the range resume, the stall watch and the size check of one file.
// It lives on the transfer thread and is driven only through queued calls
// (start, pause, cancel); it answers only through its signals, so that no
// byte and no file operation ever reaches the GUI thread.
//
// Held through the shared pointer of create(): a running attempt keeps it
// alive until the attempt has ended; it is deleted on its own thread.
class FileTransfer : public QObject, public std::enable_shared_from_this<FileTransfer> {
  Q_OBJECT
 public:
  static constexpr qint64 kReadBufferSize = 256 * 1024;
  // Received bytes are written in pieces of about this size: a share or a
  // slow stick pays per write far more than per byte.
  static constexpr qint64 kWriteChunk = 1024 * 1024;
  static constexpr std::chrono::milliseconds kWriteDelay{250};
  static constexpr std::chrono::milliseconds kProgressInterval{50};
  static constexpr int kMaxRedirects = 5;

  struct Attempt {
    std::chrono::milliseconds stallTimeout{60000};
    // A client on the transfer thread shared by the attempts; without one,
    // each attempt makes its own.
    QPointer<QNetworkAccessManager> network;
  };

  // Made on any thread; moved to its thread before its first use.
  static std::shared_ptr<FileTransfer> create(QString url, QString savePath);
  ~FileTransfer() override;

  QString partialPath() const { return m_savePath + QStringLiteral(".partial"); }

  // Runs one attempt; `attemptEnded` follows when it is over. Called on the
  // transfer thread, never while an attempt runs.
  void start(Attempt attempt);
  void pause();
  void cancel();

 Q_SIGNALS:
  void reported(zd::DownloadState state);
  // Bytes in the partial file so far, the size of the whole file (-1:
  // unknown) and the fraction; at most once per kProgressInterval, and once
  // more when the transfer completes.
  void progressed(qint64 received, qint64 expected, double fraction);
  void totalSizeKnown(qint64 size);  // -1: unknown
  // The finished file did not have the announced size and is deleted.
  void wrongSize(qint64 actual, qint64 expected);
  // A response of the download server, for error reporting.
  void responded(const QString& method, const QUrl& url, int status);
  // The server answered 429 or 503 with "Retry-After": it asks for this
  // wait (unbounded) before the next request. Followed by the failed report.
  void retryLater(qint64 waitMs, int status);
  void attemptEnded();

 private:
  FileTransfer(QString url, QString savePath);

  enum class Outcome { completed, canceled, httpError, otherError, retryLater, refused };

  void report(DownloadState state) { Q_EMIT reported(state); }
  void publishProgress(qint64 received, std::optional<qint64> expected, bool force);
  void setTotalSize(std::optional<qint64> size);
  QCoro::Task<> run(Attempt attempt);
  QCoro::Task<> runAttempt(QNetworkAccessManager& network);
  QCoro::Task<std::optional<qint64>> headContentLength(QNetworkAccessManager& network, Outcome& outcome,
                                                       QString& error);
  QCoro::Task<Outcome> transfer(QNetworkAccessManager& network, std::optional<qint64> resumeFrom, QString& error);
  void handleFailure(Outcome outcome, const QString& error, const CancelToken& token);
  // Why this download may not run at all (its address, or what stands at its
  // paths); empty when it may.
  QString refusalReason() const;
  bool finishFile(QString& error);
  void checkFinishedSize();
  void deleteFile(const QString& path);
  void recordResponse(const char* method, const QNetworkReply& reply);
  // True, with the wait noted, when the reply asks to come back later.
  bool noteRetryLater(const QNetworkReply& reply);

  QString m_url;
  QString m_savePath;
  std::chrono::milliseconds m_stallTimeout{60000};
  std::optional<qint64> m_totalSize;
  double m_progress = 0;
  bool m_pauseRequested = false;
  bool m_cancelRequested = false;
  std::shared_ptr<CancelToken> m_cancelToken;
  QElapsedTimer m_sinceProgress;
  qint64 m_retryAfterMs = 0;
  int m_retryAfterStatus = 0;
};

}  // namespace zd
