#include "core/download_manager/download_manager.h"

#include "core/async.h"
#include "core/logger.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>

namespace zd {

DownloadManager::DownloadManager(QObject* parent) : QObject(parent), m_thread(new QThread()) {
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
  m_jobQueue.append(std::move(job));
  _startNextTasks();
  _checkIdle();
}

void DownloadManager::_checkIdle() {
  if (isIdle() == m_wasIdle) return;
  m_wasIdle = isIdle();
  Q_EMIT idleChanged();
}

void DownloadManager::setMaxConcurrentDownloads(int n) {
  m_maxConcurrentDownloads = n;
  _startNextTasks();
}

DownloadManager::TaskPtr DownloadManager::getTask(const QString& id) const {
  for (const auto& task : m_activeTasks) {
    if (task->job().type == DownloadType::track && task->job().id == id) return task;
  }
  return nullptr;
}

void DownloadManager::_startNextTasks() {
  if (m_jobQueue.isEmpty() || m_allPaused) return;
  const qsizetype free = m_maxConcurrentDownloads - m_activeTasks.size();
  for (qsizetype i = 0; i < free && !m_jobQueue.isEmpty(); ++i) _startTask(m_jobQueue.takeFirst());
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
  if (m_allPaused) return;
  if (state == DownloadState::finished && task->finishedWithWrongSize()) {
    // Never hand on a file of the wrong size (the transfer has deleted it): download it again.
    removeActive(task.get());
    addJob(task->job());
    return;
  }
  task->setState(state);
  if (state == DownloadState::finished || state == DownloadState::failed || state == DownloadState::canceled) {
    removeActive(task.get());
    _startNextTasks();
    _checkIdle();
  }
}

void DownloadManager::removeActive(const DownloadTask* task) {
  m_activeTasks.removeIf([task](const TaskPtr& t) { return t.get() == task; });
}

void DownloadManager::pauseAllTasks() {
  m_allPaused = true;
  const auto tasks = m_activeTasks;
  for (const auto& task : tasks) {
    if (task->state() != DownloadState::finished) task->pause();
  }
}

void DownloadManager::resumeAllTasks() {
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
  _checkIdle();
}

void DownloadManager::clearAll() {
  const auto tasks = m_activeTasks;
  for (const auto& task : tasks) task->cancel();
  m_activeTasks.clear();
  m_jobQueue.clear();
  m_allPaused = false;
  _checkIdle();
}

}  // namespace zd
