#include "core/download_manager/download_manager.h"

#include "core/async.h"
#include "core/logger.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>

namespace zd {

DownloadManager::DownloadManager(QObject* parent) : QObject(parent) {}

DownloadManager::~DownloadManager() {
  // Stop the transfers but keep their partial files; nobody hears their states any more.
  const auto tasks = m_activeTasks;
  for (const auto& task : tasks) {
    task->stateEvents().listen({});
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
  auto task = DownloadTask::create(std::move(job));
  task->setStallTimeout(m_stallTimeout);
  if (m_shared) {
    if (!m_network) {
      m_network = new QNetworkAccessManager(this);
      m_network->setProxy(QNetworkProxy::NoProxy);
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
  if (state == DownloadState::finished && task->totalSize()) {
    const QFileInfo file(task->job().savePath);
    if (file.exists() && file.size() != *task->totalSize()) {
      // Never hand on a file of the wrong size: download it again.
      getLogger(QStringLiteral("DownloadTask"))
          .fine(QStringLiteral("File size %1 differs from the expected %2, downloading again: %3")
                    .arg(file.size())
                    .arg(*task->totalSize())
                    .arg(task->job().savePath));
      QFile::remove(task->job().savePath);
      removeActive(task.get());
      addJob(task->job());
      return;
    }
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
