#include "core/download_manager/file_transfer.h"

#include "core/async.h"
#include "core/download_manager/content_length.h"
#include "core/download_manager/download_address.h"
#include "core/logger.h"
#include "core/network/retry_after.h"
#include "core/thread_affinity.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
  return parseContentLength(reply.rawHeader("content-length"));
}

// What is at a path, the last link not followed.
enum class Entry { none, file, link, other };

Entry entryAt(const QString& path) {
  struct stat st {};
  // A path that cannot be looked at fails where it is used, with the system's reason.
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return Entry::none;
  if (S_ISREG(st.st_mode)) return Entry::file;
  if (S_ISLNK(st.st_mode)) return Entry::link;
  return Entry::other;
}

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Opens the partial file for writing without ever waiting on something that
// is not a file: a named pipe or a device put in its place would block an
// ordinary open until someone reads it, and with it every download. Never
// through a link; emptied when `append` is false.
bool openPartial(QFile& file, const QString& path, bool append, QString& error) {
  const int fd = ::open(QFile::encodeName(path).constData(),
                        O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0), 0666);
  if (fd < 0) {
    error = QStringLiteral("Cannot open %1: %2").arg(path, systemError(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = QStringLiteral("Cannot open %1: it is not a regular file").arg(path);
    return false;
  }
  if ((!append && ::ftruncate(fd, 0) != 0) || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = QStringLiteral("Cannot open %1: %2").arg(path, systemError(errno));
    ::close(fd);
    return false;
  }
  const auto mode = QIODevice::WriteOnly | QIODevice::Unbuffered | (append ? QIODevice::Append : QIODevice::NotOpen);
  if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
    error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
    ::close(fd);
    return false;
  }
  return true;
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
  request.setMaximumRedirectsAllowed(FileTransfer::kMaxRedirects);
  // Byte counts and ranges must refer to the file itself, not to a compressed form of it.
  request.setRawHeader("Accept-Encoding", "identity");
  // Qt's HTTP/2 client ignores the read buffer limit and would hold a whole
  // file in memory when the disk is slower than the network (measured: 500 MiB
  // for two 256 MiB files); HTTP/1.1 stops reading the socket instead.
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  return request;
}

// Aborts a request that receives nothing for the stall time-out; every
// arrival of data or headers starts the wait again. It runs from the moment
// the request is made, so that a server that cannot be reached, one that
// accepts the connection and never answers, and one that never ends its
// headers are all given up on in that time too.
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

// Received bytes on their way to the partial file, written a chunk at a
// time, or what has come after a while when bytes arrive slowly, so that an
// interrupted download keeps nearly all it had.
class ChunkWriter {
 public:
  explicit ChunkWriter(QFile& file) : m_file(file) {
    m_pending.reserve(FileTransfer::kWriteChunk);
    m_sinceWrite.start();
  }

  // Room for up to `n` more bytes at the end of the pending data.
  char* reserve(qint64 n) {
    m_pending.resize(m_used + n);
    return m_pending.data() + m_used;
  }
  // `n` of the reserved bytes were filled; writes out when a chunk is full.
  bool commit(qint64 n) {
    m_used += n;
    const bool due = m_used >= FileTransfer::kWriteChunk || m_sinceWrite.elapsed() >= FileTransfer::kWriteDelay.count();
    return !due || flush();
  }
  bool flush() {
    const bool ok = writeFully(m_file, m_pending.constData(), m_used);
    m_used = 0;
    m_sinceWrite.start();
    return ok;
  }

 private:
  QFile& m_file;
  QByteArray m_pending;
  qint64 m_used = 0;
  QElapsedTimer m_sinceWrite;
};

}  // namespace

std::shared_ptr<FileTransfer> FileTransfer::create(QString url, QString savePath) {
  // Deleted later, on its own thread: the last holder may let go on another
  // thread, or inside one of the transfer's own signals. Once the transfer
  // thread has ended nothing else can reach the object.
  return std::shared_ptr<FileTransfer>(new FileTransfer(std::move(url), std::move(savePath)), [](FileTransfer* t) {
    if (!t->thread() || t->thread()->isFinished()) {
      delete t;
    } else {
      t->deleteLater();
    }
  });
}

FileTransfer::FileTransfer(QString url, QString savePath)
    : m_url(std::move(url)), m_savePath(std::move(savePath)), m_cancelToken(std::make_shared<CancelToken>()) {}

FileTransfer::~FileTransfer() = default;

void FileTransfer::start(Attempt attempt) {
  ZD_REQUIRE_OWN_THREAD();
  fireAndForget(run(std::move(attempt)), QStringLiteral("FileTransfer.start"));
}

QCoro::Task<> FileTransfer::run(Attempt attempt) {
  auto self = shared_from_this();  // the attempt keeps its transfer alive
  m_stallTimeout = attempt.stallTimeout;
  m_cancelToken = std::make_shared<CancelToken>();
  m_pauseRequested = false;
  m_cancelRequested = false;
  m_retryAfterMs = 0;
  m_retryAfterStatus = 0;

  // Before any request and any file: what may not be downloaded, or not
  // written where it should go, is refused and nothing is touched.
  if (const QString refusal = refusalReason(); !refusal.isEmpty()) {
    handleFailure(Outcome::refused, refusal, *m_cancelToken);
    Q_EMIT attemptEnded();
    co_return;
  }

  LaterPtr<QNetworkAccessManager> own;
  QNetworkAccessManager* network = attempt.network;
  if (!network) {
    own.reset(new QNetworkAccessManager());
    // Downloads never go through the proxy of the application's own requests.
    own->setProxy(QNetworkProxy::NoProxy);
    network = own.get();
  }
  co_await runAttempt(*network);
  Q_EMIT attemptEnded();
}

QCoro::Task<> FileTransfer::runAttempt(QNetworkAccessManager& network) {
  const auto token = m_cancelToken;
  const QString partial = partialPath();
  QString error;

  if (entryAt(partial) == Entry::file) {
    const qint64 have = QFileInfo(partial).size();
    Outcome outcome = Outcome::completed;
    const auto total = co_await headContentLength(network, outcome, error);
    if (outcome != Outcome::completed) {
      handleFailure(outcome, error, *token);
      co_return;
    }
    setTotalSize(total);
    if (!total || *total <= 0 || *total <= have) {
      deleteFile(partial);
    } else {
      report(DownloadState::inQueue);
      outcome = co_await transfer(network, have, error);
      if (outcome != Outcome::completed) {
        handleFailure(outcome, error, *token);
        co_return;
      }
      if (m_cancelRequested) co_return;
      if (QFileInfo::exists(partial) && !finishFile(error)) {
        handleFailure(Outcome::otherError, error, *token);
        co_return;
      }
      checkFinishedSize();
      report(DownloadState::finished);
      co_return;
    }
  }

  log().finer(safeUrl(QUrl(m_url)));
  const Outcome outcome = co_await transfer(network, std::nullopt, error);
  if (outcome != Outcome::completed) {
    handleFailure(outcome, error, *token);
    co_return;
  }
  // Canceled while the last bytes arrived: the partial file is already gone.
  if (m_cancelRequested) co_return;
  if (!finishFile(error)) {
    handleFailure(Outcome::otherError, error, *token);
    co_return;
  }
  checkFinishedSize();
  report(DownloadState::finished);
}

QString FileTransfer::refusalReason() const {
  const QString problem = downloadAddressProblem(m_url);
  if (!problem.isEmpty()) return m_savePath + QStringLiteral(" is not downloaded: ") + problem;
  // Only a file of this download's own is written, resumed or replaced; a
  // link at the final path is replaced, never written through.
  const QString partial = partialPath();
  const Entry partialEntry = entryAt(partial);
  if (partialEntry == Entry::link || partialEntry == Entry::other)
    return m_savePath + QStringLiteral(" is not downloaded: ") + partial + QStringLiteral(" is not a regular file");
  if (entryAt(m_savePath) == Entry::other)
    return m_savePath + QStringLiteral(" is not downloaded: something other than a file is in its place");
  return {};
}

void FileTransfer::setTotalSize(std::optional<qint64> size) {
  m_totalSize = size;
  Q_EMIT totalSizeKnown(size.value_or(-1));
}

void FileTransfer::publishProgress(qint64 received, std::optional<qint64> expected, bool force) {
  if (expected) m_progress = double(received) / double(*expected);
  // The other side only shows progress: a few updates a second are plenty,
  // however fast the bytes arrive.
  if (!force && m_sinceProgress.isValid() && m_sinceProgress.elapsed() < kProgressInterval.count()) return;
  m_sinceProgress.start();
  Q_EMIT progressed(received, expected.value_or(-1), m_progress);
}

void FileTransfer::recordResponse(const char* method, const QNetworkReply& reply) {
  const int status = httpStatus(reply);
  if (status != 0) Q_EMIT responded(QString::fromLatin1(method), reply.url(), status);
}

bool FileTransfer::noteRetryLater(const QNetworkReply& reply) {
  const int status = httpStatus(reply);
  if (!http::isRetryLaterStatus(status)) return false;
  const auto wait = http::parseRetryAfter(reply.rawHeader("retry-after"), QDateTime::currentDateTimeUtc());
  if (!wait) return false;
  m_retryAfterMs = wait->count();
  m_retryAfterStatus = status;
  return true;
}

QCoro::Task<std::optional<qint64>> FileTransfer::headContentLength(QNetworkAccessManager& network, Outcome& outcome,
                                                                   QString& error) {
  outcome = Outcome::completed;
  const auto token = m_cancelToken;
  if (token->isCanceled()) {
    outcome = Outcome::canceled;
    co_return std::nullopt;
  }
  LaterPtr<QNetworkReply> reply(network.head(makeRequest(m_url)));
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
  if (noteRetryLater(*reply)) {
    outcome = Outcome::retryLater;
    co_return std::nullopt;
  }
  if (reply->error() != QNetworkReply::NoError) {
    outcome = Outcome::httpError;
    error = scrubUrls(reply->errorString());
    co_return std::nullopt;
  }
  co_return contentLength(*reply);
}

QCoro::Task<FileTransfer::Outcome> FileTransfer::transfer(QNetworkAccessManager& network,
                                                          std::optional<qint64> resumeFrom, QString& error) {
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
  QFile file;
  if (!openPartial(file, partial, resuming, error)) co_return Outcome::otherError;

  QNetworkRequest request = makeRequest(m_url);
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
  ChunkWriter writer(file);
  const auto failWrite = [&]() {
    writeError = QStringLiteral("Cannot write %1: %2").arg(partial, file.errorString());
    reply->abort();
  };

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
      if (discard) {
        reply->skip(reply->bytesAvailable());
        break;
      }
      const qint64 want = std::min(reply->bytesAvailable(), kReadBufferSize);
      const qint64 n = reply->read(writer.reserve(want), want);
      if (n <= 0) break;
      received += n;
      if (!writer.commit(n)) {
        failWrite();
        return;
      }
    }
    if (discard) return;
    // The progress notification: pause and cancel act here at the latest.
    if (m_cancelRequested || m_pauseRequested) {
      token->cancel(m_cancelRequested ? kCanceled : kPaused);
      return;
    }
    const std::optional<qint64> total = resuming ? m_totalSize : contentLength(*reply);
    publishProgress(offset + received, total && *total > 0 ? total : std::nullopt, false);
  };
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &scope, onData);
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &scope, [&]() { stall.restart(); });

  if (!reply->isFinished()) co_await qCoro(reply.get(), &QNetworkReply::finished);
  stall.stop();
  if (writeError.isEmpty() && !wrongStatus && reply->bytesAvailable() > 0 && reply->error() == QNetworkReply::NoError) {
    onData();
  }
  // What arrived stays in the partial file, so that the next attempt resumes after it.
  if (writeError.isEmpty() && !writer.flush()) {
    writeError = QStringLiteral("Cannot write %1: %2").arg(partial, file.errorString());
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
  if (noteRetryLater(*reply)) co_return Outcome::retryLater;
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
  if (!resuming) {
    setTotalSize(length);
    m_progress = 1.0;
  }
  const std::optional<qint64> total = m_totalSize && *m_totalSize > 0 ? m_totalSize : std::nullopt;
  publishProgress(offset + received, total, true);
  co_return Outcome::completed;
}

bool FileTransfer::finishFile(QString& error) {
  std::error_code code;
  // Replaces any file at the final path in one step.
  std::filesystem::rename(QFile::encodeName(partialPath()).toStdString(), QFile::encodeName(m_savePath).toStdString(),
                          code);
  if (!code) return true;
  error = QStringLiteral("Cannot move %1 to %2: %3")
              .arg(partialPath(), m_savePath, QString::fromLocal8Bit(code.message().c_str()));
  return false;
}

void FileTransfer::checkFinishedSize() {
  if (!m_totalSize) return;
  const QFileInfo file(m_savePath);
  if (!file.exists() || file.size() == *m_totalSize) return;
  // Never hand on a file of the wrong size: it is downloaded again.
  log().fine(QStringLiteral("File size %1 differs from the expected %2, downloading again: %3")
                 .arg(file.size())
                 .arg(*m_totalSize)
                 .arg(m_savePath));
  QFile::remove(m_savePath);
  Q_EMIT wrongSize(file.size(), *m_totalSize);
}

void FileTransfer::handleFailure(Outcome outcome, const QString& error, const CancelToken& token) {
  switch (outcome) {
    case Outcome::completed:
      break;
    case Outcome::canceled:
      if (m_cancelRequested || token.reason() == kCanceled) {
        deleteFile(partialPath());
        report(DownloadState::canceled);
      } else if (m_pauseRequested || token.reason() == kPaused) {
        report(DownloadState::paused);
      } else {
        report(DownloadState::failed);
      }
      break;
    case Outcome::httpError:
      log().severe(error, LogError{QStringLiteral("HttpError"), error, {}});
      log().severe(safeUrl(QUrl(m_url)) + QStringLiteral(" -> ") + m_savePath);
      report(DownloadState::failed);
      break;
    case Outcome::retryLater:
      // Not a failure of the download: the server is busy. What arrived stays for the resume.
      log().info(QStringLiteral("The server answered %1 and asks to wait %2 s: %3")
                     .arg(m_retryAfterStatus)
                     .arg(double(m_retryAfterMs) / 1000.0)
                     .arg(safeUrl(QUrl(m_url))));
      Q_EMIT retryLater(m_retryAfterMs, m_retryAfterStatus);
      report(DownloadState::failed);
      break;
    case Outcome::otherError:
      log().severe(error, LogError{QStringLiteral("DownloadError"), error, {}});
      deleteFile(partialPath());
      report(DownloadState::failed);
      break;
    case Outcome::refused:
      // Nothing was requested and no file touched: what is in place stays.
      log().severe(error, LogError{QStringLiteral("DownloadRefused"), error, {}});
      report(DownloadState::failed);
      break;
  }
}

void FileTransfer::pause() {
  ZD_REQUIRE_OWN_THREAD();
  m_pauseRequested = true;
  // Stop the request now: a stalled or slow connection may not deliver a
  // progress notification for a long time.
  m_cancelToken->cancel(kPaused);
}

void FileTransfer::cancel() {
  ZD_REQUIRE_OWN_THREAD();
  m_cancelRequested = true;
  m_cancelToken->cancel(kCanceled);
  deleteFile(partialPath());
}

void FileTransfer::deleteFile(const QString& path) {
  // Only a file: whatever else stands in its place is not this download's.
  if (entryAt(path) != Entry::file) return;
  QFile file(path);
  if (!file.remove()) {
    const QString text = QStringLiteral("Cannot delete %1: %2").arg(path, file.errorString());
    log().severe(text, LogError{QStringLiteral("FileSystemError"), text, {}});
  }
}

}  // namespace zd
