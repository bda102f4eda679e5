/*
 * Turns log calls into time-stamped records and passes them to the listeners registered on one
 * shared root. Logger::log() drops records below the root's level and builds the rest, publish()
 * stamps them and moves them to the main thread if needed, and deliver() calls the listeners. The
 * level is atomic because any thread may read it; the listener table and the nesting depth have no
 * lock and rely on staying on the main thread. consoleWriter() has the shape of a listener and
 * applies a level of its own on top.
 */
#include "core/logger.h"

#include "core/terminal_text.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <typeinfo>

#include <cxxabi.h>

namespace zd {

QString levelName(Level level) {
  switch (level) {
    case Level::all:
      return QStringLiteral("ALL");
    case Level::finest:
      return QStringLiteral("FINEST");
    case Level::finer:
      return QStringLiteral("FINER");
    case Level::fine:
      return QStringLiteral("FINE");
    case Level::config:
      return QStringLiteral("CONFIG");
    case Level::info:
      return QStringLiteral("INFO");
    case Level::warning:
      return QStringLiteral("WARNING");
    case Level::severe:
      return QStringLiteral("SEVERE");
    case Level::shout:
      return QStringLiteral("SHOUT");
    case Level::off:
      return QStringLiteral("OFF");
  }
  // Reached by a value cast from a number outside the enum, so 850 is shown as "850".
  return QString::number(static_cast<int>(level));
}

LogError LogError::from(const std::exception& e) {
  int status = 0;
  // The exception type is polymorphic, so typeid gives the class actually thrown, not
  // std::exception.
  const char* mangled = typeid(e).name();
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. When it
  // fails, the mangled name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  QString type = QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
  // Show the class name without its namespace, as users of the log know it.
  const auto sep = type.lastIndexOf(QStringLiteral("::"));
  // The 2 skips the colons themselves: "zd::NamingError" has them at index 2, so the text from
  // index 4 is kept.
  if (sep >= 0) type = type.mid(sep + 2);
  return LogError{type, QString::fromUtf8(e.what()), {}};
}

LogError LogError::from(std::exception_ptr error) {
  try {
    // Rethrowing is the way to look inside an exception_ptr. A null pointer is not rethrown and
    // ends in the same "unknown error" as a value of some other type.
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return from(e);
  } catch (...) {
  }
  return LogError{QStringLiteral("Error"), QStringLiteral("unknown error"), {}};
}

QString formatRecord(const LogRecord& r) {
  QString line;
  line.reserve(64 + r.message.size());
  line += r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss."));
  // Zero padding keeps the fraction correct: 1500 microseconds must read .001500, not .1500.
  line += QStringLiteral("%1").arg(r.microsecond, 6, 10, QLatin1Char('0'));
  line += QLatin1Char(' ');
  line += levelName(r.level);
  line += QLatin1Char(' ');
  line += r.loggerName;
  line += QStringLiteral(" - ");
  line += r.message;
  if (r.error) {
    line += QStringLiteral("\n### ");
    line += r.error->typeName;
    line += QStringLiteral(": ");
    line += r.error->text;
  }
  // The record's own trace wins; the one inside the error is used only when the record has none,
  // so the two are not both printed.
  const QString& trace = !r.stackTrace.isEmpty() ? r.stackTrace : (r.error ? r.error->stackTrace : QString());
  if (!trace.isEmpty()) {
    line += QLatin1Char('\n');
    line += trace;
  }
  return line;
}

namespace {

struct Root {
  std::atomic<Level> level = Level::info;
  std::map<int, LogListener> listeners;
  int nextId = 1;
  int depth = 0;
};

// Built on first use, so a logger used during static initialisation still finds it ready.
Root& root() {
  static Root r;
  return r;
}

// Listeners run on the main thread only: a record made on another thread
// (the transfer engine's, a file-work thread) is handed to it, stamped with
// the time it was made.
bool offMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no main thread to hand to, so the record is delivered
  // on the calling thread.
  return app && QThread::currentThread() != app->thread();
}

void stamp(LogRecord& record, const QString& name) {
  const auto now = std::chrono::system_clock::now();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  record.loggerName = name;
  // Both fields come from one clock reading, so they cannot disagree about the second: 1234567
  // microseconds give 1234 ms here and 234567 below.
  record.time = QDateTime::fromMSecsSinceEpoch(micros / 1000);
  record.microsecond = micros % 1000000;
}

void deliver(const LogRecord& record) {
  Root& r = root();
  // A listener that logs (for example a failing writer) must not recurse forever.
  if (r.depth > 2) return;
  ++r.depth;
  // Copy: a listener may add or remove listeners.
  const auto listeners = r.listeners;
  // The map is ordered by id, so listeners run in the order they were added. One removed during
  // this loop still gets the current record from the copy.
  for (const auto& [id, listener] : listeners) listener(record);
  --r.depth;
}

}  // namespace

void Logger::log(Level level, const QString& message, std::optional<LogError> error, const QString& stackTrace) const {
  // Tested before the record is built, so a suppressed message costs little.
  if (static_cast<int>(level) < static_cast<int>(root().level.load())) return;
  LogRecord record;
  record.level = level;
  record.message = message;
  record.error = std::move(error);
  record.stackTrace = stackTrace;
  publish(std::move(record));
}

void Logger::publish(LogRecord record) const {
  // Tested again because publish() can be called directly with a finished record.
  if (static_cast<int>(record.level) < static_cast<int>(root().level.load())) return;
  // Stamped before the hand-over, so the time is not that of the later delivery. A name or time
  // already in the record is overwritten.
  stamp(record, m_name);
  if (offMainThread()) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [record = std::move(record)]() { deliver(record); }, Qt::QueuedConnection);
    return;
  }
  deliver(record);
}

Logger& getLogger(const QString& name) {
  static QMutex mutex;
  const QMutexLocker lock(&mutex);
  static QHash<QString, std::shared_ptr<Logger>> loggers;
  auto it = loggers.find(name);
  // The map holds pointers, so a Logger keeps its address when the hash grows. Entries are not
  // removed, which keeps the returned references valid.
  if (it == loggers.end()) it = loggers.insert(name, std::make_shared<Logger>(name));
  return *it.value();
}

namespace rootLogger {
void setLevel(Level level) { root().level = level; }
Level level() { return root().level.load(); }
int addListener(LogListener listener) {
  Root& r = root();
  // Ids count up and clearListeners() does not reset them, so an old id does not remove a newer
  // listener.
  const int id = r.nextId++;
  r.listeners.emplace(id, std::move(listener));
  return id;
}
void removeListener(int id) { root().listeners.erase(id); }
void clearListeners() { root().listeners.clear(); }
}  // namespace rootLogger

namespace {
Level& consoleLevel() {
  static Level level = Level::all;
  return level;
}
}  // namespace

void setConsoleLevel(Level level) { consoleLevel() = level; }

void consoleWriter(const LogRecord& record) {
  // With the console level at warning (900), an info record (800) stops here but still reaches the
  // other listeners.
  if (record.level < consoleLevel() || record.echoed) return;
  // Messages quote store texts and paths: their control characters must not reach a terminal. The
  // record's own lines (error, stack trace) stay lines.
  QStringList lines = formatRecord(record).split(QLatin1Char('\n'));
  for (QString& line : lines) line = terminalSafe(line);
  const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8();
  std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
  std::fputc('\n', stderr);
}

}  // namespace zd
