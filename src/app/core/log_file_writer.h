#pragma once

#include "core/logger.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace zd {

// Rotating writer of the log file. Records are collected in memory and written
// to the file shortly after they arrive (or at once when much is pending), so
// that logging never costs a disk write on the event loop per record. flush()
// writes everything out; it runs when the application quits.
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
  bool isOpen() const { return m_file.isOpen(); }
  const QString& path() const { return m_path; }

 private:
  void append(const QByteArray& line);
  bool ensureOpen();
  void close();
  void maybeRotate();
  void rotate();

  QString m_path;
  Options m_options;
  QFile m_file;
  QByteArray m_pending;
  QTimer m_writeTimer;
  QTimer m_closeTimer;
  QElapsedTimer m_sinceRotationCheck;
  bool m_openFailed = false;
};

}  // namespace zd
