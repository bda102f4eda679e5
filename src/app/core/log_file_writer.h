#pragma once

#include "core/logger.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>

class QThread;

namespace zd {

// Rotating writer of the log file. Records are collected in memory and handed
// to a thread of the writer's own shortly after they arrive (or at once when
// much is pending), which appends them to the file, closes it when idle and
// rotates it: logging never waits for the disk on the caller's thread.
// flush() waits until everything handed over is on disk; it runs when the
// application quits.
class LogFileWriter : public QObject {
  Q_OBJECT
 public:
  struct Options {
    std::chrono::milliseconds closeAfter{120'000};
    std::chrono::milliseconds rotationCheckInterval{300'000};
    qint64 rotateAtBytes = 10 * 1024 * 1024;
    int keptRotations = 3;
    std::chrono::milliseconds writeDelay{250};
    qint64 writeAtBytes = 64 * 1024;
  };

  explicit LogFileWriter(QString path, QObject* parent = nullptr);
  LogFileWriter(QString path, Options options, QObject* parent = nullptr);
  ~LogFileWriter() override;

  void write(const LogRecord& record);
  void flush();
  bool isOpen() const { return m_open.load(); }
  const QString& path() const { return m_path; }

 private:
  class Disk;

  void handOver();
  void checkRotation();

  QString m_path;
  Options m_options;
  QByteArray m_pending;
  QTimer m_writeTimer;
  QElapsedTimer m_sinceRotationCheck;
  std::atomic<bool> m_open = false;
  std::unique_ptr<Disk> m_disk;
  std::unique_ptr<QThread> m_thread;
};

}  // namespace zd
