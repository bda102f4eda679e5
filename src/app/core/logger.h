#pragma once

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace zd {

enum class Level : int {
  all = 0,
  finest = 300,
  finer = 400,
  fine = 500,
  config = 700,
  info = 800,
  warning = 900,
  severe = 1000,
  shout = 1200,
  off = 2000,
};

QString levelName(Level level);

constexpr bool operator<(Level a, Level b) { return static_cast<int>(a) < static_cast<int>(b); }
constexpr bool operator>=(Level a, Level b) { return !(a < b); }

// The error object a record may carry: its type name and its text, plus an
// optional stack trace of its own.
struct LogError {
  QString typeName;
  QString text;
  QString stackTrace;

  static LogError from(const std::exception& e);
  // Type and text of any thrown value ("Error: unknown error" for non-exceptions).
  static LogError from(std::exception_ptr error);
};

struct LogRecord {
  Level level = Level::info;
  QString message;
  QString loggerName;
  QDateTime time;
  qint64 microsecond = 0;  // 0..999999, the sub-second part of time
  std::optional<LogError> error;
  QString stackTrace;
  // Already shown on the console by another handler (Qt's own messages).
  bool echoed = false;
};

// Formats a record as one line of the log file (plus the error and trace lines).
QString formatRecord(const LogRecord& record);

// Named logger. Loggers have no hierarchy and no level of their own: every
// record goes to the listeners of the root, subject to the root's level.
class Logger {
 public:
  explicit Logger(QString name) : m_name(std::move(name)) {}
  const QString& name() const { return m_name; }

  void log(Level level, const QString& message, std::optional<LogError> error = std::nullopt,
           const QString& stackTrace = {}) const;
  void publish(LogRecord record) const;

  void finest(const QString& m) const { log(Level::finest, m); }
  void finer(const QString& m) const { log(Level::finer, m); }
  void fine(const QString& m) const { log(Level::fine, m); }
  void config(const QString& m) const { log(Level::config, m); }
  void info(const QString& m) const { log(Level::info, m); }
  void warning(const QString& m, std::optional<LogError> e = std::nullopt) const {
    log(Level::warning, m, std::move(e));
  }
  void severe(const QString& m, std::optional<LogError> e = std::nullopt) const { log(Level::severe, m, std::move(e)); }
  void shout(const QString& m, std::optional<LogError> e = std::nullopt) const { log(Level::shout, m, std::move(e)); }

 private:
  QString m_name;
};

// The same logger for the same name, made on first request.
Logger& getLogger(const QString& name);

using LogListener = std::function<void(const LogRecord&)>;

// The root every logger publishes to.
namespace rootLogger {
void setLevel(Level level);
Level level();
// Returns an id for removeListener.
int addListener(LogListener listener);
void removeListener(int id);
void clearListeners();
}  // namespace rootLogger

// Writes each record to standard error in the log file's format.
void consoleWriter(const LogRecord& record);
// Records below this level are not written by consoleWriter (all by default).
// The headless mode keeps the terminal for its own progress display.
void setConsoleLevel(Level level);

}  // namespace zd
