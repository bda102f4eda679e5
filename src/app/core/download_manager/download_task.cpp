#include "core/download_manager/download_task.h"

#include "core/async.h"
#include "core/error_reporting/error_reporter.h"
#include "core/logger.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

#include <filesystem>
#include <system_error>

namespace zd {

namespace {

const QString kPaused = QStringLiteral("Paused");
const QString kCanceled = QStringLiteral("Canceled");

Logger& log() { return getLogger(QStringLiteral("DownloadTask")); }

struct LaterDeleter {
  void operator()(QObject* object) const {
    if (object) object->deleteLater();
  }
};

template <typename T>
using LaterPtr = std::unique_ptr<T, LaterDeleter>;

// Signed download addresses carry their signature in the query: logs get the
// address without it.
QString safeUrl(const QUrl& url) {
  return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
}

// Qt's error texts quote the full address; strip every address down to its safe form.
QString scrubUrls(QString text) {
  static const QRegularExpression urlPattern(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://\\S+"));
  QString out;
  qsizetype last = 0;
  auto it = urlPattern.globalMatch(text);
  while (it.hasNext()) {
    const auto match = it.next();
    out += QStringView(text).mid(last, match.capturedStart() - last);
    out += safeUrl(QUrl(match.captured()));
    last = match.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out;
}

std::optional<qint64> contentLength(const QNetworkReply& reply) {
  if (!reply.hasRawHeader("content-length")) return std::nullopt;
  bool ok = false;
  const qint64 value = reply.rawHeader("content-length").trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

// A full disk first shows as a short write with no error set; writing the
// rest is what makes the system tell why ("No space left on device").
bool writeFully(QFile& file, const char* data, qint64 size) {
  qint64 done = 0;
  while (done < size) {
    const qint64 n = file.write(data + done, size - done);
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

int httpStatus(const QNetworkReply& reply) { return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

QNetworkRequest makeRequest(const QString& url) {
  QNetworkRequest request{QUrl(url)};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(DownloadTask::kMaxRedirects);
  // Byte counts and ranges must refer to the file itself, not to a compressed form of it.
  request.setRawHeader("Accept-Encoding", "identity");
  // Qt's HTTP/2 client ignores the read buffer limit and would hold a whole
  // file in memory when the disk is slower than the network (measured: 500 MiB
  // for two 256 MiB files); HTTP/1.1 stops reading the socket instead.
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  return request;
}

void recordResponse(const char* method, const QNetworkReply& reply) {
  const int status = httpStatus(reply);
  if (status == 0) return;
  if (auto* reporter = ErrorReporter::instance()) {
    reporter->recordHttpResponse(QString::fromLatin1(method), reply.url(), status, {});
  }
}

// Aborts a request that receives nothing for the stall time-out; every
// arrival of data or headers starts the wait again.
class StallWatch {
 public:
  StallWatch(QNetworkReply* reply, std::chrono::milliseconds timeout) : m_timeout(timeout) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(timeout);
    QObject::connect(&m_timer, &QTimer::timeout, reply, [this, reply]() {
      m_stalled = true;
      reply->abort();
    });
    m_timer.start();
  }
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;

  void restart() { m_timer.start(); }
  void stop() { m_timer.stop(); }
  bool stalled() const { return m_stalled; }
  QString message() const { return QStringLiteral("No data received for %1 seconds").arg(m_timeout.count() / 1000.0); }

 private:
  QTimer m_timer;
  std::chrono::milliseconds m_timeout;
  bool m_stalled = false;
};

}  // namespace

std::shared_ptr<DownloadTask> DownloadTask::create(DownloadJob job) {
  // Deleted later: the last holder may let go inside one of the task's own signals.
  return std::shared_ptr<DownloadTask>(new DownloadTask(std::move(job)), LaterDeleter{});
}

DownloadTask::DownloadTask(DownloadJob job) : m_job(std::move(job)), m_cancelToken(std::make_shared<CancelToken>()) {
  report(DownloadState::inQueue);
}

DownloadTask::~DownloadTask() = default;

void DownloadTask::setState(DownloadState state) {
  if (m_state == state) return;
  m_state = state;
  Q_EMIT stateChanged(state);
}

void DownloadTask::report(DownloadState state) { m_stateEvents.add(state); }

void DownloadTask::setProgress(double progress, const std::function<void(double)>& onProgress) {
  m_progress = progress;
  Q_EMIT progressChanged(progress);
  if (onProgress) onProgress(progress);
}

QCoro::Task<> DownloadTask::start(std::function<void(double)> onProgress) {
  auto self = shared_from_this();  // the attempt keeps its task alive
  if (m_attemptRunning) {
    // A pause or cancel has stopped the previous attempt, which is still
    // unwinding: two attempts must never write the same partial file.
    const auto waitingToken = m_cancelToken;
    while (m_attemptRunning) co_await qCoro(this, &DownloadTask::attemptEnded);
    // Paused or canceled again while waiting: that call has reported it already.
    if (waitingToken && waitingToken->isCanceled()) co_return;
  }
  m_attemptRunning = true;
  co_await runAttempt(std::move(onProgress));
  m_attemptRunning = false;
  Q_EMIT attemptEnded();
}

QCoro::Task<> DownloadTask::runAttempt(std::function<void(double)> onProgress) {
  m_cancelToken = std::make_shared<CancelToken>();
  const auto token = m_cancelToken;
  report(DownloadState::downloading);
  m_pauseRequested = false;
  m_cancelRequested = false;

  LaterPtr<QNetworkAccessManager> own;
  QNetworkAccessManager* network = m_network;
  if (!network) {
    own.reset(new QNetworkAccessManager());
    // Downloads never go through the proxy of the application's own requests.
    own->setProxy(QNetworkProxy::NoProxy);
    network = own.get();
  }
  const QString partial = partialPath();
  QString error;

  if (QFileInfo::exists(partial)) {
    const qint64 have = QFileInfo(partial).size();
    Outcome outcome = Outcome::completed;
    const auto total = co_await headContentLength(*network, outcome, error);
    if (outcome != Outcome::completed) {
      co_await handleFailure(outcome, error, *token);
      co_return;
    }
    m_totalSize = total;
    if (!total || *total <= 0 || *total <= have) {
      co_await _deleteFile(partial);
    } else {
      report(DownloadState::inQueue);
      outcome = co_await transfer(*network, have, error, onProgress);
      if (outcome != Outcome::completed) {
        co_await handleFailure(outcome, error, *token);
        co_return;
      }
      if (m_cancelRequested) co_return;
      if (QFileInfo::exists(partial) && !finishFile(error)) {
        co_await handleFailure(Outcome::otherError, error, *token);
        co_return;
      }
      report(DownloadState::finished);
      co_return;
    }
  }

  log().finer(safeUrl(QUrl(m_job.url)));
  const Outcome outcome = co_await transfer(*network, std::nullopt, error, onProgress);
  if (outcome != Outcome::completed) {
    co_await handleFailure(outcome, error, *token);
    co_return;
  }
  // Canceled while the last bytes arrived: the partial file is already gone.
  if (m_cancelRequested) co_return;
  setProgress(1.0, onProgress);
  if (!finishFile(error)) {
    co_await handleFailure(Outcome::otherError, error, *token);
    co_return;
  }
  report(DownloadState::finished);
}

QCoro::Task<std::optional<qint64>> DownloadTask::headContentLength(QNetworkAccessManager& network, Outcome& outcome,
                                                                   QString& error) {
  outcome = Outcome::completed;
  const auto token = m_cancelToken;
  if (token->isCanceled()) {
    outcome = Outcome::canceled;
    co_return std::nullopt;
  }
  LaterPtr<QNetworkReply> reply(network.head(makeRequest(m_job.url)));
  QObject::connect(token.get(), &CancelToken::canceled, reply.get(), &QNetworkReply::abort);
  StallWatch stall(reply.get(), m_stallTimeout);
  if (!reply->isFinished()) co_await qCoro(reply.get(), &QNetworkReply::finished);
  stall.stop();
  recordResponse("HEAD", *reply);

  if (stall.stalled()) {
    outcome = Outcome::httpError;
    error = stall.message();
    co_return std::nullopt;
  }
  if (reply->error() == QNetworkReply::OperationCanceledError) {
    outcome = Outcome::canceled;
    co_return std::nullopt;
  }
  if (reply->error() != QNetworkReply::NoError) {
    outcome = Outcome::httpError;
    error = scrubUrls(reply->errorString());
    co_return std::nullopt;
  }
  co_return contentLength(*reply);
}

QCoro::Task<DownloadTask::Outcome> DownloadTask::transfer(QNetworkAccessManager& network,
                                                          std::optional<qint64> resumeFrom, QString& error,
                                                          const std::function<void(double)>& onProgress) {
  const bool resuming = resumeFrom.has_value();
  const qint64 offset = resumeFrom.value_or(0);
  const auto token = m_cancelToken;
  if (token->isCanceled()) co_return Outcome::canceled;
  const QString partial = partialPath();
  if (!resuming) {
    const QString folder = QFileInfo(partial).absolutePath();
    if (!QDir().mkpath(folder)) {
      error = QStringLiteral("Cannot create the folder ") + folder;
      co_return Outcome::otherError;
    }
  }
  QFile file(partial);
  const auto mode = QIODevice::WriteOnly | QIODevice::Unbuffered | (resuming ? QIODevice::Append : QIODevice::Truncate);
  if (!file.open(mode)) {
    error = QStringLiteral("Cannot open %1: %2").arg(partial, file.errorString());
    co_return Outcome::otherError;
  }

  QNetworkRequest request = makeRequest(m_job.url);
  if (resuming) {
    request.setRawHeader("range", QStringLiteral("bytes=%1-%2").arg(offset).arg(m_totalSize.value_or(0)).toLatin1());
  }
  LaterPtr<QNetworkReply> reply(network.get(request));
  // Bounded: a slow disk or a fast network must not grow memory with the file.
  reply->setReadBufferSize(kReadBufferSize);

  QObject scope;  // every connection below ends with this coroutine
  QObject::connect(token.get(), &CancelToken::canceled, reply.get(), &QNetworkReply::abort);

  StallWatch stall(reply.get(), m_stallTimeout);

  qint64 received = 0;
  int wrongStatus = 0;
  bool statusKnown = false;
  bool discard = false;
  QString writeError;
  QByteArray buffer(kReadBufferSize, Qt::Uninitialized);

  auto onData = [&]() {
    stall.restart();
    if (!statusKnown) {
      const int status = httpStatus(*reply);
      if (status != 0) {
        statusKnown = true;
        if (status < 200 || status > 299) {
          // An error page must never end up in the partial file: it would
          // corrupt the next resume. The client reports the status at the end.
          discard = true;
        } else if (!resuming && status != 200) {
          wrongStatus = status;
          reply->abort();
          return;
        }
      }
    }
    while (reply->bytesAvailable() > 0) {
      const qint64 n = reply->read(buffer.data(), buffer.size());
      if (n <= 0) break;
      if (discard) continue;
      if (!writeFully(file, buffer.constData(), n)) {
        writeError = QStringLiteral("Cannot write %1: %2").arg(partial, file.errorString());
        reply->abort();
        return;
      }
      received += n;
    }
    if (discard) return;
    // The progress notification: pause and cancel act here at the latest.
    if (m_cancelRequested || m_pauseRequested) {
      token->cancel(m_cancelRequested ? kCanceled : kPaused);
      return;
    }
    const std::optional<qint64> total = resuming ? m_totalSize : contentLength(*reply);
    m_bytesReceived = offset + received;
    m_bytesExpected = total && *total > 0 ? total : std::nullopt;
    setProgress(m_bytesExpected ? double(m_bytesReceived) / double(*m_bytesExpected) : m_progress, onProgress);
  };
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &scope, onData);
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &scope, [&]() { stall.restart(); });

  if (!reply->isFinished()) co_await qCoro(reply.get(), &QNetworkReply::finished);
  stall.stop();
  if (writeError.isEmpty() && !wrongStatus && reply->bytesAvailable() > 0 && reply->error() == QNetworkReply::NoError) {
    onData();
  }
  file.close();
  recordResponse("GET", *reply);

  if (!writeError.isEmpty()) {
    error = writeError;
    co_return Outcome::otherError;
  }
  if (wrongStatus != 0) {
    error = QStringLiteral("Download failed with status code %1").arg(wrongStatus);
    co_return Outcome::otherError;
  }
  if (stall.stalled()) {
    error = stall.message();
    co_return Outcome::httpError;
  }
  if (reply->error() == QNetworkReply::OperationCanceledError) co_return Outcome::canceled;
  if (reply->error() != QNetworkReply::NoError) {
    error = scrubUrls(reply->errorString());
    co_return Outcome::httpError;
  }
  if (file.error() != QFileDevice::NoError) {
    error = QStringLiteral("Cannot write %1: %2").arg(partial, file.errorString());
    co_return Outcome::otherError;
  }
  const int status = httpStatus(*reply);
  if (!resuming && status != 200) {
    error = QStringLiteral("Download failed with status code %1").arg(status);
    co_return Outcome::otherError;
  }
  const auto length = contentLength(*reply);
  // A connection that closes early without the client noticing is still a network failure.
  if (length && received != *length) {
    error = QStringLiteral("Connection closed after %1 of %2 bytes").arg(received).arg(*length);
    co_return Outcome::httpError;
  }
  if (!resuming) m_totalSize = length;
  co_return Outcome::completed;
}

bool DownloadTask::finishFile(QString& error) {
  std::error_code code;
  // Replaces any file at the final path in one step.
  std::filesystem::rename(QFile::encodeName(partialPath()).toStdString(),
                          QFile::encodeName(m_job.savePath).toStdString(), code);
  if (!code) return true;
  error = QStringLiteral("Cannot move %1 to %2: %3")
              .arg(partialPath(), m_job.savePath, QString::fromLocal8Bit(code.message().c_str()));
  return false;
}

QCoro::Task<> DownloadTask::handleFailure(Outcome outcome, const QString& error, const CancelToken& token) {
  switch (outcome) {
    case Outcome::completed:
      break;
    case Outcome::canceled:
      if (m_cancelRequested || token.reason() == kCanceled) {
        co_await _deleteFile(partialPath());
        report(DownloadState::canceled);
      } else if (m_pauseRequested || token.reason() == kPaused) {
        report(DownloadState::paused);
      } else {
        report(DownloadState::failed);
      }
      break;
    case Outcome::httpError:
      log().severe(error, LogError{QStringLiteral("HttpError"), error, {}});
      log().severe(safeUrl(QUrl(m_job.url)) + QStringLiteral(" -> ") + m_job.savePath);
      report(DownloadState::failed);
      break;
    case Outcome::otherError:
      log().severe(error, LogError{QStringLiteral("DownloadError"), error, {}});
      fireAndForget(_deleteFile(partialPath()), QStringLiteral("DownloadTask._deleteFile"));
      report(DownloadState::failed);
      break;
  }
}

void DownloadTask::pause() {
  setState(DownloadState::paused);
  m_pauseRequested = true;
  report(DownloadState::paused);
  // Stop the request now: a stalled or slow connection may not deliver a
  // progress notification for a long time.
  if (m_cancelToken) m_cancelToken->cancel(kPaused);
}

void DownloadTask::resume() {
  setState(DownloadState::downloading);
  m_pauseRequested = false;
  m_cancelToken = std::make_shared<CancelToken>();
  fireAndForget(start(), QStringLiteral("DownloadTask.resume"));
}

void DownloadTask::cancel() {
  m_cancelRequested = true;
  if (m_cancelToken) m_cancelToken->cancel(kCanceled);
  report(DownloadState::canceled);
  fireAndForget(_deleteFile(partialPath()), QStringLiteral("DownloadTask._deleteFile"));
}

QCoro::Task<> DownloadTask::_deleteFile(QString path) {
  QFile file(path);
  if (!file.exists()) co_return;
  if (!file.remove()) {
    const QString text = QStringLiteral("Cannot delete %1: %2").arg(path, file.errorString());
    log().severe(text, LogError{QStringLiteral("FileSystemError"), text, {}});
  }
}

}  // namespace zd
