#include "core/download_manager/download_manager.h"

#include "core/async.h"
#include "core/logger.h"
#include "core/network/retry_after.h"
#include "core/thread_affinity.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace zd {

namespace {

// Servers are told apart by host and port: a wait asked by one never holds up another.
QString hostOf(const QString& url) {
  const QUrl parsed(url);
  const int port = parsed.port(-1);
  return port < 0 ? parsed.host().toLower() : parsed.host().toLower() + QLatin1Char(':') + QString::number(port);
}

}  // namespace

DownloadManager::DownloadManager(QObject* parent)
    : QObject(parent), m_maxRetryAfter(http::kMaxRetryAfter), m_thread(new QThread()) {
  m_holdTimer.setSingleShot(true);
  m_holdTimer.setTimerType(Qt::PreciseTimer);
  connect(&m_holdTimer, &QTimer::timeout, this, &DownloadManager::releaseHolds);
  m_thread->setObjectName(QStringLiteral("Transfers"));
  m_thread->start();
  // Once the application object is gone, no queued call reaches the transfer
  // thread any more: the running transfers are stopped while it still can.
  if (auto* app = QCoreApplication::instance()) {
    connect(app, &QCoreApplication::aboutToQuit, this, &DownloadManager::pauseRunningTasks);
  }
}

DownloadManager::~DownloadManager() {
  // Nobody hears the tasks' states any more.
  for (const auto& task : std::as_const(m_activeTasks)) task->stateEvents().listen({});
  pauseRunningTasks();
  if (m_network) m_network->deleteLater();  // deleted when the thread ends
  if (QCoreApplication::instance()) {
    // The thread ends once it has handled what was sent to it before: the
    // pauses, which write out and close the partial files.
    auto* stopper = new QObject();
    stopper->moveToThread(m_thread);
    QMetaObject::invokeMethod(
        stopper,
        [stopper]() {
          delete stopper;
          QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
  } else {
    m_thread->quit();
  }
  if (m_thread->wait(std::chrono::seconds(10))) {
    delete m_thread;
  } else {
    // A write that never returns (a share gone away): the process ends
    // around it rather than waiting for ever.
    getLogger(QStringLiteral("DownloadTask")).warning(QStringLiteral("The transfer thread did not stop"));
  }
}

void DownloadManager::pauseRunningTasks() {
  // Stop the transfers but keep their partial files.
  const auto tasks = m_activeTasks;
  for (const auto& task : tasks) {
    if (task->isRunning()) task->pause();
  }
}

void DownloadManager::addJob(DownloadJob job) {
  ZD_REQUIRE_OWN_THREAD();
  m_jobQueue.append(std::move(job));
  _startNextTasks();
  checkIdle();
}

void DownloadManager::checkIdle() {
  if (isIdle() == m_wasIdle) return;
  m_wasIdle = isIdle();
  Q_EMIT idleChanged();
}

void DownloadManager::setMaxConcurrentDownloads(int n) {
  ZD_REQUIRE_OWN_THREAD();
  m_maxConcurrentDownloads = n;
  _startNextTasks();
}

DownloadManager::TaskPtr DownloadManager::getTask(const QString& id) const {
  for (const auto& task : m_activeTasks) {
    if (task->job().type == DownloadType::track && task->job().id == id) return task;
  }
  return nullptr;
}

bool DownloadManager::hasRunningJob(const std::function<bool(const DownloadJob&)>& which) const {
  return std::any_of(m_activeTasks.begin(), m_activeTasks.end(),
                     [&](const TaskPtr& t) { return t->isRunning() && which(t->job()); });
}

void DownloadManager::_startNextTasks() {
  if (m_jobQueue.isEmpty() || m_allPaused) return;
  qsizetype free = m_maxConcurrentDownloads - m_activeTasks.size();
  // In queue order, passing over the jobs of a host that asked to wait.
  for (qsizetype i = 0; free > 0 && i < m_jobQueue.size();) {
    if (isHeld(hostOf(m_jobQueue.at(i).url))) {
      ++i;
      continue;
    }
    _startTask(m_jobQueue.takeAt(i));
    --free;
  }
}

bool DownloadManager::isHeld(const QString& host) const {
  const auto hold = m_holds.constFind(host);
  return hold != m_holds.constEnd() && !hold->hasExpired();
}

std::chrono::milliseconds DownloadManager::waitLeft(const QString& url) const {
  const auto hold = m_holds.constFind(hostOf(url));
  if (hold == m_holds.constEnd() || hold->hasExpired()) return std::chrono::milliseconds(0);
  return std::chrono::milliseconds(hold->remainingTime());
}

void DownloadManager::holdHost(const QString& host, std::chrono::milliseconds wait) {
  const QDeadlineTimer until(wait, Qt::PreciseTimer);
  auto hold = m_holds.find(host);
  if (hold == m_holds.end() || hold->hasExpired() || hold->deadline() < until.deadline()) m_holds.insert(host, until);
  getLogger(QStringLiteral("DownloadTask"))
      .info(QStringLiteral("Downloads from %1 wait %2 s").arg(host).arg(double(wait.count()) / 1000.0));
  releaseHolds();
}

// Forgets the waits that are over, starts what they held up, and wakes up
// again when the next one ends.
void DownloadManager::releaseHolds() {
  bool ended = false;
  std::optional<qint64> next;
  for (auto it = m_holds.begin(); it != m_holds.end();) {
    if (it->hasExpired()) {
      it = m_holds.erase(it);
      ended = true;
      continue;
    }
    next = std::min(next.value_or(it->remainingTime()), it->remainingTime());
    ++it;
  }
  if (next) {
    m_holdTimer.start(std::chrono::milliseconds(*next));
  } else {
    m_holdTimer.stop();
  }
  Q_EMIT waitsChanged();
  if (ended) _startNextTasks();
}

bool DownloadManager::requeueIfAskedToWait(const TaskPtr& task) {
  const QString path = task->job().savePath;
  if (!task->retryAfter() || ++m_retryLaterInARow[path] > kMaxRetryLaterInARow) {
    m_retryLaterInARow.remove(path);
    return false;
  }
  removeActive(task.get());
  // Back to the head of the queue before the wait is told, so that whoever
  // listens finds the job waiting; the task is done with and says so to its listeners.
  m_jobQueue.prepend(task->job());
  holdHost(hostOf(task->job().url), http::boundedRetryAfter(*task->retryAfter(), m_maxRetryAfter));
  task->markRequeued();
  task->setState(DownloadState::inQueue);
  _startNextTasks();
  checkIdle();
  return true;
}

void DownloadManager::_startTask(DownloadJob job) {
  auto task = DownloadTask::create(std::move(job), m_thread);
  task->setStallTimeout(m_stallTimeout);
  if (m_shared) {
    if (!m_network) {
      m_network = new QNetworkAccessManager();
      m_network->setProxy(QNetworkProxy::NoProxy);
      m_network->moveToThread(m_thread);
    }
    task->setNetwork(m_network);
  }
  QPointer<DownloadManager> self(this);
  std::weak_ptr<DownloadTask> weak = task;
  task->stateEvents().listen([self, weak](const DownloadState& state) {
    const auto strong = weak.lock();
    if (self && strong) self->onTaskState(strong, state);
  });
  m_activeTasks.append(task);
  m_taskStream.add(task);
  fireAndForget(task->start([](double) {}), QStringLiteral("DownloadManager._startTask"));
}

void DownloadManager::onTaskState(const TaskPtr& task, DownloadState state) {
  ZD_REQUIRE_OWN_THREAD();
  if (m_allPaused) return;
  if (state == DownloadState::finished && task->finishedWithWrongSize()) {
    // Never hand on a file of the wrong size (the transfer has deleted it): download it again.
    removeActive(task.get());
    addJob(task->job());
    return;
  }
  if (state == DownloadState::failed && requeueIfAskedToWait(task)) return;
  task->setState(state);
  if (state == DownloadState::finished || state == DownloadState::failed || state == DownloadState::canceled) {
    if (state != DownloadState::failed) m_retryLaterInARow.remove(task->job().savePath);
    removeActive(task.get());
    _startNextTasks();
    checkIdle();
  }
}

void DownloadManager::removeActive(const DownloadTask* task) {
  m_activeTasks.removeIf([task](const TaskPtr& t) { return t.get() == task; });
}

void DownloadManager::pauseAllTasks() {
  ZD_REQUIRE_OWN_THREAD();
  m_allPaused = true;
  const auto tasks = m_activeTasks;
  for (const auto& task : tasks) {
    if (task->state() != DownloadState::finished) task->pause();
  }
}

void DownloadManager::resumeAllTasks() {
  ZD_REQUIRE_OWN_THREAD();
  m_allPaused = false;
  const auto tasks = m_activeTasks;
  for (const auto& task : tasks) {
    if (task->cancelRequested()) {
      // Canceled during the pause, when its report was dropped: it must not
      // come back to life, and it must not keep its slot.
      removeActive(task.get());
      task->setState(DownloadState::canceled);
      continue;
    }
    if (task->state() == DownloadState::paused) task->resume();
  }
  checkIdle();
}

void DownloadManager::clearAll() {
  ZD_REQUIRE_OWN_THREAD();
  const auto tasks = m_activeTasks;
  for (const auto& task : tasks) task->cancel();
  m_activeTasks.clear();
  m_jobQueue.clear();
  m_retryLaterInARow.clear();
  m_allPaused = false;
  checkIdle();
  Q_EMIT waitsChanged();
}

}  // namespace zd
