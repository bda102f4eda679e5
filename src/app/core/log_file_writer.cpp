#include "core/log_file_writer.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace zd {

namespace {
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

LogFileWriter::LogFileWriter(QString path, QObject* parent) : LogFileWriter(std::move(path), Options{}, parent) {}

LogFileWriter::LogFileWriter(QString path, Options options, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_options(options), m_file(m_path) {
  m_writeTimer.setSingleShot(true);
  m_writeTimer.setInterval(m_options.writeDelay);
  connect(&m_writeTimer, &QTimer::timeout, this, &LogFileWriter::flush);
  m_closeTimer.setSingleShot(true);
  m_closeTimer.setInterval(m_options.closeAfter);
  connect(&m_closeTimer, &QTimer::timeout, this, &LogFileWriter::close);
  if (auto* app = QCoreApplication::instance()) {
    connect(app, &QCoreApplication::aboutToQuit, this, &LogFileWriter::flush);
  }
  m_sinceRotationCheck.start();
  maybeRotate();
  m_sinceRotationCheck.start();
}

LogFileWriter::~LogFileWriter() { close(); }

void LogFileWriter::write(const LogRecord& record) {
  QByteArray line = formatRecord(record).toUtf8();
  line += '\n';
  append(line);
  if (m_sinceRotationCheck.elapsed() >= m_options.rotationCheckInterval.count()) {
    m_sinceRotationCheck.start();
    maybeRotate();
  }
}

void LogFileWriter::append(const QByteArray& line) {
  m_pending += line;
  m_closeTimer.start();
  if (m_pending.size() >= m_options.writeAtBytes) {
    flush();
  } else if (!m_writeTimer.isActive()) {
    m_writeTimer.start();
  }
}

bool LogFileWriter::ensureOpen() {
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
  m_openFailed = false;
  constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  if (m_file.permissions() & kOthers) m_file.setPermissions(kOwnerOnly);
  return true;
}

void LogFileWriter::flush() {
  m_writeTimer.stop();
  if (m_pending.isEmpty()) return;
  if (!ensureOpen()) {
    m_pending.clear();
    return;
  }
  m_file.write(m_pending);
  m_file.flush();
  m_pending.clear();
}

void LogFileWriter::close() {
  flush();
  m_closeTimer.stop();
  if (m_file.isOpen()) m_file.close();
}

void LogFileWriter::maybeRotate() {
  if (QFileInfo(m_path).size() + m_pending.size() < m_options.rotateAtBytes) return;
  rotate();
}

void LogFileWriter::rotate() {
  close();
  // Oldest first: .2 -> .3, .1 -> .2, logs.txt -> .1 (each only if present).
  for (int i = m_options.keptRotations; i >= 1; --i) {
    const QString from = i == 1 ? m_path : m_path + QLatin1Char('.') + QString::number(i - 1);
    const QString to = m_path + QLatin1Char('.') + QString::number(i);
    if (!QFile::exists(from)) continue;
    QFile::remove(to);
    QFile::rename(from, to);
  }
  LogRecord record;
  record.level = Level::info;
  record.loggerName = QStringLiteral("_");
  record.message = QStringLiteral("Rotated log.");
  const auto now = QDateTime::currentDateTime();
  record.time = now;
  record.microsecond = now.time().msec() * 1000;
  QByteArray line = formatRecord(record).toUtf8();
  line += '\n';
  append(line);
  flush();
}

}  // namespace zd
