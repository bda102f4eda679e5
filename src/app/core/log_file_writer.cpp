/*
 * Collects formatted log records on the caller's thread and passes them in blocks to a
 * low-priority thread that does the file work. write() adds to m_pending, handOver() moves that
 * into the Disk queue once the size limit or the short timer is reached, and run() takes the
 * pieces off in order. Rotation checks go through the same queue, so they keep their place among
 * the lines. m_pending and its timer have no lock, so write() and flush() belong on the object's
 * own thread, while isOpen() reads an atomic.
 */
#include "core/log_file_writer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <cstdio>
#include <deque>

namespace zd {

namespace {
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

// The file's side of the writer: a queue of work and the thread that does
// it. No event loop is involved, so that the last lines are written even
// while the application is being torn down.
class LogFileWriter::Disk {
 public:
  // The flag belongs to the LogFileWriter and is held by reference; it is declared before the Disk
  // there, so it outlives it.
  Disk(QString path, Options options, std::atomic<bool>& open)
      : m_path(std::move(path)), m_options(options), m_file(m_path), m_open(open) {}

  void append(QByteArray data) { push(Work{std::move(data), false}); }
  void checkRotation() { push(Work{{}, true}); }

  // Returns once everything queued before is done.
  void waitUntilDone() {
    QMutexLocker lock(&m_mutex);
    // The target is fixed on entry, so work queued later does not lengthen the wait: with 5 queued
    // and 3 done, it returns when m_done reaches 5.
    const quint64 target = m_queued;
    while (m_done < target) m_doneChanged.wait(&m_mutex);
  }

  void stop() {
    QMutexLocker lock(&m_mutex);
    m_stopping = true;
    m_wake.wakeOne();
  }

  // The writer thread's body: until stopped and every piece of work is done.
  void run() {
    QMutexLocker lock(&m_mutex);
    while (true) {
      if (m_queue.empty()) {
        if (m_stopping) break;
        if (!m_file.isOpen()) {
          // With the file closed there is nothing to time out for, so the thread sleeps until
          // push() or stop() wakes it.
          m_wake.wait(&m_mutex);
        } else if (!m_wake.wait(&m_mutex, QDeadlineTimer(m_options.closeAfter)) && m_queue.empty()) {
          // The queue is tested again after the timeout because work may arrive just as the wait
          // expires.
          close();  // idle for a while
        }
        continue;
      }
      Work work = std::move(m_queue.front());
      m_queue.pop_front();
      // The disk work runs unlocked, so push() does not wait behind a slow write.
      lock.unlock();
      if (work.rotate) {
        maybeRotate();
      } else {
        write(work.data);
      }
      lock.relock();
      // Counted after the work, not when it is taken off the queue, since waitUntilDone() relies
      // on it to mean finished.
      ++m_done;
      m_doneChanged.wakeAll();
    }
    close();
  }

 private:
  struct Work {
    QByteArray data;
    bool rotate = false;
  };

  void push(Work work) {
    QMutexLocker lock(&m_mutex);
    m_queue.push_back(std::move(work));
    ++m_queued;
    m_wake.wakeOne();
  }

  void write(const QByteArray& data) {
    if (!ensureOpen()) return;
    m_file.write(data);
    m_file.flush();
  }

  void maybeRotate() {
    // A file that does not exist has size 0 and so stays below any positive limit.
    if (QFileInfo(m_path).size() < m_options.rotateAtBytes) return;
    close();
    // Oldest first: .2 -> .3, .1 -> .2, logs.txt -> .1 (each only if present).
    for (int i = m_options.keptRotations; i >= 1; --i) {
      const QString from = i == 1 ? m_path : m_path + QLatin1Char('.') + QString::number(i - 1);
      const QString to = m_path + QLatin1Char('.') + QString::number(i);
      if (!QFile::exists(from)) continue;
      // QFile::rename does not overwrite, so the target has to go first; this is also where the
      // oldest kept file is dropped.
      QFile::remove(to);
      QFile::rename(from, to);
    }
    LogRecord record;
    record.level = Level::info;
    record.loggerName = QStringLiteral("_");
    record.message = QStringLiteral("Rotated log.");
    const auto now = QDateTime::currentDateTime();
    record.time = now;
    // formatRecord() takes the fraction from this field, padded to six digits: 45 ms becomes 45000
    // and prints as 045000.
    record.microsecond = now.time().msec() * 1000;
    write(formatRecord(record).toUtf8() + '\n');
  }

  void close() {
    if (m_file.isOpen()) m_file.close();
    m_open = false;
  }

  bool ensureOpen() {
    if (m_file.isOpen()) return true;
    // The log holds paths and purchase data: created readable by the user only.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append, kOwnerOnly)) {
      if (!m_openFailed) {
        // Reported once on the console only: the log file itself is what failed.
        std::fprintf(stderr, "Cannot open log file %s: %s\n", qPrintable(m_path), qPrintable(m_file.errorString()));
        m_openFailed = true;
      }
      return false;
    }
    // Cleared on success, so a failure after a good open is reported again.
    m_openFailed = false;
    m_open = true;
    constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The permissions given to open() apply to a newly created file; one that already existed with
    // wider access is narrowed here.
    if (m_file.permissions() & kOthers) m_file.setPermissions(kOwnerOnly);
    return true;
  }

  QString m_path;
  Options m_options;
  QFile m_file;  // the writer thread's only
  std::atomic<bool>& m_open;
  bool m_openFailed = false;

  QMutex m_mutex;  // guards what follows
  QWaitCondition m_wake;
  QWaitCondition m_doneChanged;
  std::deque<Work> m_queue;
  quint64 m_queued = 0;
  quint64 m_done = 0;
  bool m_stopping = false;
};

LogFileWriter::LogFileWriter(QString path, QObject* parent) : LogFileWriter(std::move(path), Options{}, parent) {}

LogFileWriter::LogFileWriter(QString path, Options options, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_options(options), m_disk(new Disk(m_path, m_options, m_open)) {
  m_thread.reset(QThread::create([disk = m_disk.get()]() { disk->run(); }));
  m_thread->setObjectName(QStringLiteral("LogFile"));
  m_thread->start(QThread::LowPriority);
  m_writeTimer.setSingleShot(true);
  m_writeTimer.setInterval(m_options.writeDelay);
  connect(&m_writeTimer, &QTimer::timeout, this, &LogFileWriter::handOver);
  if (auto* app = QCoreApplication::instance()) {
    connect(app, &QCoreApplication::aboutToQuit, this, &LogFileWriter::flush);
  }
  // Also starts m_sinceRotationCheck, which write() reads on its first call.
  checkRotation();
}

LogFileWriter::~LogFileWriter() {
  // The order matters: the last lines are queued before stop(), and run() leaves its loop only
  // when the queue is empty, so wait() returns after they are handled.
  handOver();
  m_disk->stop();
  m_thread->wait();
}

void LogFileWriter::write(const LogRecord& record) {
  m_pending += formatRecord(record).toUtf8();
  m_pending += '\n';
  if (m_pending.size() >= m_options.writeAtBytes) {
    // A running timer is not restarted below, so a steady stream of records cannot keep postponing
    // the hand-over: the delay counts from the first pending record.
    handOver();
  } else if (!m_writeTimer.isActive()) {
    m_writeTimer.start();
  }
  if (m_sinceRotationCheck.elapsed() >= m_options.rotationCheckInterval.count()) checkRotation();
}

void LogFileWriter::checkRotation() {
  m_sinceRotationCheck.start();
  // Pending lines go first, so they count towards the size and land in the file being rotated
  // away.
  handOver();
  m_disk->checkRotation();
}

void LogFileWriter::handOver() {
  m_writeTimer.stop();
  if (m_pending.isEmpty()) return;
  // The exchange leaves m_pending empty for the next records while the queue takes over the old
  // bytes.
  m_disk->append(std::exchange(m_pending, {}));
}

void LogFileWriter::flush() {
  handOver();
  m_disk->waitUntilDone();
}

}  // namespace zd
