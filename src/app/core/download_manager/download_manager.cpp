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
  // While the event loop still runs: once the application object is gone,
  // no queued call reaches the transfer thread any more.
  if (auto* app = QCoreApplication::instance()) {
    connect(app, &QCoreApplication::aboutToQuit, this, &DownloadManager::stopTransfers);
  }
}

DownloadManager::~DownloadManager() { stopTransfers(); }

void DownloadManager::stopTransfers() {
  if (!m_thread) return;
  // Stop the transfers but keep their partial files; nobody hears their states any more.
  const auto tasks = m_activeTasks;
  for (const auto& task : tasks) {
    task->stateEvents().listen({});
    if (task->isRunning()) task->pause();
  }
  if (m_network) m_network->deleteLater();  // deleted when the thread ends
  m_network = nullptr;
  if (QCoreApplication::instance()) {
    // The thread ends once it has handled what was sent to it before: the
    // pauses above, which write out and close the partial files.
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
  m_thread = nullptr;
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
  // Stopped (the application quits): what is queued stays queued.
  if (m_jobQueue.isEmpty() || m_allPaused || !m_thread) return;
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
