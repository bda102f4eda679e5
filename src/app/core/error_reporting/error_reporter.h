#pragma once

#include "core/logger.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QNetworkRequest>
#include <QObject>
#include <QQueue>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

namespace zd {

// The project address of the error-reporting service in its DSN form:
// https://<public key>@<host>[:port][/prefix]/<project number>
struct Dsn {
  QString publicKey;
  QString projectId;
  QUrl envelopeUrl;  // where envelopes are posted
  QString text;

  static std::optional<Dsn> parse(const QString& text);
};

struct ErrorReportingOptions {
  QString dsn;
  double tracesSampleRate = 1.0;
  bool reportPackages = false;
  bool considerInAppFramesByDefault = false;
  bool attachThreads = true;
  bool enableWindowMetricBreadcrumbs = true;
  // Ordinary progress records name albums, tracks and folders: only what went
  // wrong is sent, and nothing that tells who the user is.
  Level minBreadcrumbLevel = Level::warning;
  Level minEventLevel = Level::warning;
  bool sendDefaultPii = false;
  bool reportSilentErrors = true;
  bool attachViewHierarchy = true;
  bool attachResponseBodies = false;
  bool debug = false;
  QString release;
  // Bounds: envelopes waiting to be sent, breadcrumbs kept.
  int maxQueuedEnvelopes = 30;
  int maxBreadcrumbs = 100;
};

// Client of the error-reporting service's HTTP ingestion protocol. Sending is
// asynchronous, one request at a time from a capped queue; nothing is retried
// and nothing reaches the caller. Records of its own logger are never captured.
// In everything sent, the user's home folder is written "~".
class ErrorReporter : public QObject {
  Q_OBJECT
 public:
  ErrorReporter(ErrorReportingOptions options, Dsn dsn, QObject* parent = nullptr);
  ~ErrorReporter() override;

  // The running client, or null when error reporting is off.
  static ErrorReporter* instance();

  void captureException(std::exception_ptr error, const QString& where);
  void captureLogRecord(const LogRecord& record);
  void captureHttpFailure(const QString& method, const QUrl& url, int status, const QByteArray& body);
  void addBreadcrumb(const QString& category, const QString& message, Level level,
                     nlohmann::ordered_json data = nlohmann::ordered_json::object());
  // Records a failed HTTP request of the store client as a breadcrumb; 5xx responses become events.
  void recordHttpResponse(const QString& method, const QUrl& url, int status, const QByteArray& body);

  const ErrorReportingOptions& options() const { return m_options; }
  int droppedCount() const { return m_dropped; }
  int pendingCount() const { return m_queue.size() + (m_inFlight ? 1 : 0); }
  static QString loggerName() { return QStringLiteral("ErrorReporting"); }

 Q_SIGNALS:
  void idle();

 private:
  nlohmann::ordered_json baseEvent(Level level) const;
  void enqueue(nlohmann::ordered_json event);
  void sendNext();
  QCoro::Task<> send(QNetworkRequest request, QByteArray envelope);

  ErrorReportingOptions m_options;
  Dsn m_dsn;
  QQueue<QByteArray> m_queue;
  bool m_inFlight = false;
  int m_dropped = 0;
  int m_droppedReported = 0;
  nlohmann::ordered_json m_breadcrumbs = nlohmann::ordered_json::array();
  QRegularExpression m_home;  // the home folder in a path; matches nothing without one
  int m_logListener = 0;
};

// Starts the error-reporting client (when a DSN is configured) and then runs
// the app runner; an error escaping the runner is reported, not rethrown.
void setupErrorReporting(const std::function<void()>& appRunner);

// Stops the client started by setupErrorReporting (tests, shutdown).
void shutdownErrorReporting();

}  // namespace zd
