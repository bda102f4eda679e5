/*
 * Listens to the root logger from construction to destruction and keeps the records for a test to
 * search by text or level.
 */
#pragma once

#include "core/logger.h"

#include <QList>

namespace zd::test {

// Collects every log record while it lives (the root level is opened to ALL).
class LogCapture {
 public:
  LogCapture() {
    m_previous = rootLogger::level();
    rootLogger::setLevel(Level::all);
    m_id = rootLogger::addListener([this](const LogRecord& r) { records.append(r); });
  }
  ~LogCapture() {
    // The listener holds this object's address, so it must go before the object does. Nested
    // captures must end in reverse order to restore the right level.
    rootLogger::removeListener(m_id);
    rootLogger::setLevel(m_previous);
  }
  QList<LogRecord> withMessage(const QString& text) const {
    QList<LogRecord> out;
    for (const auto& r : records)
      if (r.message.contains(text)) out.append(r);
    return out;
  }
  QList<LogRecord> atLevel(Level level) const {
    QList<LogRecord> out;
    for (const auto& r : records)
      if (r.level == level) out.append(r);
    return out;
  }
  QList<LogRecord> records;

 private:
  int m_id = 0;
  Level m_previous = Level::info;
};

}  // namespace zd::test
