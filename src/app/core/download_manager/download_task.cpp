#include "core/download_manager/download_task.h"

#include "core/async.h"
#include "core/download_manager/file_transfer.h"
#include "core/error_reporting/error_reporter.h"
#include "core/thread_affinity.h"

#include <QCoroSignal>
#include <QThread>

namespace zd {

std::shared_ptr<DownloadTask> DownloadTask::create(DownloadJob job, QThread* transferThread) {
  // Deleted later: the last holder may let go inside one of the task's own signals.
  return std::shared_ptr<DownloadTask>(new DownloadTask(std::move(job), transferThread),
                                       [](DownloadTask* task) { task->deleteLater(); });
}

DownloadTask::DownloadTask(DownloadJob job, QThread* transferThread)
    : m_job(std::move(job)), m_transfer(FileTransfer::create(m_job.url, m_job.savePath)) {
  if (transferThread) m_transfer->moveToThread(transferThread);
  FileTransfer* transfer = m_transfer.get();
  // Queued even on one thread: the task hears its transfer in later turns,
  // in the order the transfer spoke.
  connect(
      transfer, &FileTransfer::reported, this,
      [this](DownloadState state) {
        ZD_REQUIRE_OWN_THREAD();
        // Once canceled, only the cancellation's own report counts: a pause or
        // an end the transfer reported before it heard of it is stale.
        if (m_cancelRequested && state != DownloadState::canceled) return;
        report(state);
      },
      Qt::QueuedConnection);
  connect(transfer, &FileTransfer::progressed, this, &DownloadTask::onProgressed, Qt::QueuedConnection);
  connect(
      transfer, &FileTransfer::totalSizeKnown, this,
      [this](qint64 size) { m_totalSize = size >= 0 ? std::optional<qint64>(size) : std::nullopt; },
      Qt::QueuedConnection);
  connect(
      transfer, &FileTransfer::wrongSize, this, [this](qint64, qint64) { m_wrongSize = true; }, Qt::QueuedConnection);
  connect(
      transfer, &FileTransfer::responded, this,
      [](const QString& method, const QUrl& url, int status) {
        if (auto* reporter = ErrorReporter::instance()) reporter->recordHttpResponse(method, url, status, {});
      },
      Qt::QueuedConnection);
  connect(
      transfer, &FileTransfer::retryLater, this,
      [this](qint64 waitMs, int) { m_retryAfter = std::chrono::milliseconds(waitMs); }, Qt::QueuedConnection);
  connect(transfer, &FileTransfer::attemptEnded, this, &DownloadTask::onAttemptEnded, Qt::QueuedConnection);
  report(DownloadState::inQueue);
}

DownloadTask::~DownloadTask() = default;

void DownloadTask::toTransfer(std::function<void(FileTransfer&)> call) {
  // The call holds the transfer: it runs even when the task is gone by then.
  QMetaObject::invokeMethod(
      m_transfer.get(), [transfer = m_transfer, call = std::move(call)]() { call(*transfer); }, Qt::QueuedConnection);
}

void DownloadTask::setState(DownloadState state) {
  ZD_REQUIRE_OWN_THREAD();
  if (m_state == state) return;
  m_state = state;
  Q_EMIT stateChanged(state);
}

void DownloadTask::onProgressed(qint64 received, qint64 expected, double fraction) {
  ZD_REQUIRE_OWN_THREAD();
  m_bytesReceived = received;
  m_bytesExpected = expected > 0 ? std::optional<qint64>(expected) : std::nullopt;
  m_progress = fraction;
  Q_EMIT progressChanged(fraction);
  if (m_onProgress) m_onProgress(fraction);
}

void DownloadTask::onAttemptEnded() {
  ZD_REQUIRE_OWN_THREAD();
  m_attemptRunning = false;
  m_onProgress = {};
  Q_EMIT attemptEnded();
}

QCoro::Task<> DownloadTask::start(std::function<void(double)> onProgress) {
  ZD_REQUIRE_OWN_THREAD();
  auto self = shared_from_this();  // the attempt keeps its task alive
  const int interruptions = m_interruptions;
  if (m_attemptRunning) {
    // A pause or cancel has stopped the previous attempt, which is still
    // unwinding: two attempts must never write the same partial file.
    while (m_attemptRunning) co_await qCoro(this, &DownloadTask::attemptEnded);
    // Paused or canceled again while waiting: that call has reported it already.
    if (m_interruptions != interruptions) co_return;
  }
  m_attemptRunning = true;
  // Reported here rather than by the transfer: a pause right after the start
  // comes after it, as it does for the caller.
  report(DownloadState::downloading);
  m_wrongSize = false;
  m_retryAfter.reset();
  m_pauseRequested = false;
  m_cancelRequested = false;
  m_onProgress = std::move(onProgress);
  FileTransfer::Attempt attempt;
  attempt.stallTimeout = m_stallTimeout;
  attempt.network = m_network;
  toTransfer([attempt](FileTransfer& t) { t.start(attempt); });
  while (m_attemptRunning) co_await qCoro(this, &DownloadTask::attemptEnded);
}

void DownloadTask::pause() {
  ZD_REQUIRE_OWN_THREAD();
  setState(DownloadState::paused);
  m_pauseRequested = true;
  ++m_interruptions;
  report(DownloadState::paused);
  toTransfer([](FileTransfer& t) { t.pause(); });
}

void DownloadTask::resume() {
  ZD_REQUIRE_OWN_THREAD();
  setState(DownloadState::downloading);
  m_pauseRequested = false;
  fireAndForget(start(), QStringLiteral("DownloadTask.resume"));
}

void DownloadTask::cancel() {
  ZD_REQUIRE_OWN_THREAD();
  m_cancelRequested = true;
  ++m_interruptions;
  report(DownloadState::canceled);
  // The transfer stops its request and deletes the partial file.
  toTransfer([](FileTransfer& t) { t.cancel(); });
}

}  // namespace zd
