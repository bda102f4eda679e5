/*
 * Passes Qt messages on to two places: the loggers, through a rate limit, and then the handler
 * that was installed before. handle picks the level and the logger; publish spends a token and
 * writes the record, on the application's thread once there is an application object. Both share
 * one state that lasts as long as the program.
 */
#include "core/qt_messages.h"

#include "core/logger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>

namespace zd {

namespace {

struct HandlerState {
  QtMessageHandler previous = nullptr;
  bool installed = false;
  QtMessageLimits limits;
  QElapsedTimer clock;
  // Messages that may still pass at once, kept as a fraction so that part of a refill period
  // counts too.
  double tokens = 0;
  qint64 lastRefill = 0;
  // Messages refused since the last one let through; the next summary line reports and clears it.
  int dropped = 0;
};

HandlerState& state() {
  static HandlerState s;
  return s;
}

Level levelOf(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return Level::fine;
    case QtInfoMsg:
      return Level::info;
    case QtWarningMsg:
      return Level::warning;
    case QtCriticalMsg:
      return Level::severe;
    case QtFatalMsg:
      return Level::shout;
  }
  return Level::warning;
}

// The engine reports a QML or script error with the file it comes from.
bool isFromQml(const QMessageLogContext& context) {
  if (context.category) {
    const QLatin1StringView name(context.category);
    if (name == QLatin1StringView("qml") || name == QLatin1StringView("js") ||
        name.startsWith(QLatin1StringView("qt.qml")))
      return true;
  }
  // Qt leaves the file null when the code was built without message context, as release builds are
  // by default.
  if (!context.file) return false;
  const QLatin1StringView file(context.file);
  return file.endsWith(QLatin1StringView(".qml")) || file.endsWith(QLatin1StringView(".js")) ||
         file.endsWith(QLatin1StringView(".mjs"));
}

// Takes one token; false while the burst is spent.
bool admit(HandlerState& s) {
  // The clock is invalid after each install, so the first message finds a full burst.
  if (!s.clock.isValid()) {
    s.clock.start();
    s.tokens = s.limits.burst;
  }
  const qint64 now = s.clock.elapsed();
  const auto period = std::max<qint64>(1, s.limits.refill.count());
  // Refills in proportion to the time gone by and never above the burst: with a refill of 100 ms,
  // a gap of 250 ms adds 2.5 tokens.
  s.tokens = std::min<double>(s.limits.burst, s.tokens + double(now - s.lastRefill) / double(period));
  s.lastRefill = now;
  if (s.tokens < 1) return false;
  s.tokens -= 1;
  return true;
}

void publish(Level level, bool qml, QString text) {
  HandlerState& s = state();
  if (!admit(s)) {
    ++s.dropped;
    return;
  }
  // The summary goes out just before the first message let through again and takes no token
  // itself.
  if (s.dropped > 0) {
    LogRecord summary;
    summary.level = Level::warning;
    summary.message = QStringLiteral("%1 messages of Qt were left out of the log (too many at once)").arg(s.dropped);
    getLogger(QStringLiteral("Qt")).publish(std::move(summary));
    s.dropped = 0;
  }
  LogRecord record;
  record.level = level;
  record.message = std::move(text);
  record.echoed = true;
  getLogger(qml ? QStringLiteral("QML") : QStringLiteral("Qt")).publish(std::move(record));
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  HandlerState& s = state();
  // A message raised while logging one (a failing log file) only goes on.
  static thread_local bool inside = false;
  if (!inside) {
    inside = true;
    const Level level = levelOf(type);
    const bool qml = isFromQml(context);
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
      publish(level, qml, message);
    } else {
      // The loggers and the log file belong to the main thread.
      QMetaObject::invokeMethod(
          app, [level, qml, message]() { publish(level, qml, message); }, Qt::QueuedConnection);
    }
    inside = false;
  }
  if (s.previous) s.previous(type, context, message);
}

}  // namespace

void installQtMessageHandler(QtMessageLimits limits) {
  HandlerState& s = state();
  s.limits = limits;
  s.clock.invalidate();
  s.lastRefill = 0;
  s.dropped = 0;
  // A second install only renews the limits; registering again would make handle its own previous
  // handler, and it would call itself without end.
  if (s.installed) return;
  s.previous = qInstallMessageHandler(handle);
  s.installed = true;
}

void removeQtMessageHandler() {
  HandlerState& s = state();
  if (!s.installed) return;
  qInstallMessageHandler(s.previous);
  s.previous = nullptr;
  s.installed = false;
}

}  // namespace zd
