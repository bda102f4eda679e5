/*
 * Turns log records, unhandled errors and HTTP responses into JSON events and posts them to a
 * Sentry server, one at a time. Each capture starts from a common base event and ends in a bounded
 * queue, where the home folder is masked and the event is serialized. A queued call then starts
 * the sending, and each finished post starts the next until the queue is empty. Log records and
 * responses also leave breadcrumbs, which later events carry along. Setup installs the reporter
 * before it runs the application; shutdown must detach the error handler before the reporter is
 * deleted.
 */
#include "core/error_reporting/error_reporter.h"

#include "core/async.h"
#include "core/config.h"
#include "platform/error_reporting_native.h"
#include "platform/package_info.h"
#include "platform/plugin_registry.h"

#include "core/network/http.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkRequest>
#include <QPointer>
#include <QUuid>

namespace zd {

namespace {

ErrorReporter*& current() {
  static ErrorReporter* reporter = nullptr;
  return reporter;
}

std::string str(const QString& s) { return s.toStdString(); }

// Tested from the highest level down, so a level between two thresholds takes the text of the
// lower one.
const char* levelText(Level level) {
  if (level >= Level::shout) return "fatal";
  if (level >= Level::severe) return "error";
  if (level >= Level::warning) return "warning";
  if (level >= Level::config) return "info";
  return "debug";
}

QString newEventId() { return QUuid::createUuid().toString(QUuid::Id128); }

double nowSeconds() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

// An address without its query: signed download addresses and tokens travel there.
QString safeUrl(const QUrl& url) {
  return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
}

// The home folder as the start of a path ("/home/ann", "/home/ann/Music", not
// "/home/anna"), under its given and its real name.
QRegularExpression homePattern() {
  QStringList homes;
  for (const QString& home : {QDir::homePath(), QDir(QDir::homePath()).canonicalPath()}) {
    QString h = QDir::cleanPath(home);
    // A home of "/" would match the start of every absolute path. The list holds escaped text, so
    // the duplicate check must compare the escaped form too.
    if (h.isEmpty() || h == QStringLiteral("/") || homes.contains(QRegularExpression::escape(h))) continue;
    homes << QRegularExpression::escape(h);
  }
  // This pattern never matches. An empty list joined into the pattern below would match empty
  // positions and scatter "~" through the text.
  if (homes.isEmpty()) return QRegularExpression(QStringLiteral("(?!)"));
  // The lookahead refuses a word character or hyphen after the home: "/home/ann/Music" becomes
  // "~/Music", while "/home/ann-old" stays. With Unicode properties, \w also covers letters
  // outside ASCII.
  return QRegularExpression(QStringLiteral("(?:%1)(?![\\w-])").arg(homes.join(QLatin1Char('|'))),
                            QRegularExpression::UseUnicodePropertiesOption);
}

// Walks arrays and objects recursively and rewrites their strings in place; object keys are left
// as they are.
void replaceHome(nlohmann::ordered_json& value, const QRegularExpression& home) {
  if (value.is_string()) {
    QString text = QString::fromStdString(value.get<std::string>());
    if (text.contains(home)) value = text.replace(home, QStringLiteral("~")).toStdString();
  } else if (value.is_structured()) {
    for (auto& item : value) replaceHome(item, home);
  }
}

}  // namespace

std::optional<Dsn> Dsn::parse(const QString& text) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty() || url.userName().isEmpty()) return std::nullopt;
  if (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http")) return std::nullopt;
  QString path = url.path();
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  // With the path "/a/b/7", the project is "7" and the endpoint path becomes
  // "/a/b/api/7/envelope/". Without any path the project is empty, which fails the numeric test.
  const auto slash = path.lastIndexOf(QLatin1Char('/'));
  const QString project = path.mid(slash + 1);
  bool numeric = false;
  project.toULongLong(&numeric);
  if (!numeric) return std::nullopt;
  Dsn dsn;
  dsn.text = text.trimmed();
  dsn.publicKey = url.userName();
  dsn.projectId = project;
  // Built from an empty URL, so that user name, password and query do not carry over; sendNext()
  // puts the key in a header instead.
  QUrl endpoint;
  endpoint.setScheme(url.scheme());
  endpoint.setHost(url.host());
  endpoint.setPort(url.port());
  endpoint.setPath(path.left(slash) + QStringLiteral("/api/") + project + QStringLiteral("/envelope/"));
  dsn.envelopeUrl = endpoint;
  return dsn;
}

ErrorReporter::ErrorReporter(ErrorReportingOptions options, Dsn dsn, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_dsn(std::move(dsn)), m_home(homePattern()) {
  // Both registrations hold a bare pointer to this object, so the destructor has to undo them.
  current() = this;
  m_logListener = rootLogger::addListener([this](const LogRecord& record) { captureLogRecord(record); });
}

ErrorReporter::~ErrorReporter() {
  rootLogger::removeListener(m_logListener);
  if (current() == this) current() = nullptr;
}

ErrorReporter* ErrorReporter::instance() { return current(); }

// Each call makes a new id and time and copies the breadcrumbs as they are now, so a crumb meant
// for an event must be added before this runs.
nlohmann::ordered_json ErrorReporter::baseEvent(Level level) const {
  nlohmann::ordered_json e;
  e["event_id"] = str(newEventId());
  e["timestamp"] = nowSeconds();
  e["platform"] = "native";
  e["level"] = levelText(level);
  e["release"] = str(m_options.release);
  e["environment"] = "production";
  nlohmann::ordered_json contexts = nlohmann::ordered_json::object();
  if (auto* native = platform::plugin<platform::ErrorReportingNative>()) {
    const auto ctx = native->deviceContext();
    for (auto it = ctx.cbegin(); it != ctx.cend(); ++it) {
      // Splits at the first dot: "os.kernel.name" goes to contexts["os"]["kernel.name"]. A key
      // with no dot, or with one at the start, has no group and is skipped.
      const auto dot = it.key().indexOf(QLatin1Char('.'));
      if (dot <= 0) continue;
      contexts[str(it.key().left(dot))][str(it.key().mid(dot + 1))] = str(it.value());
    }
  }
  if (auto* pkg = platform::plugin<platform::PackageInfoProvider>()) {
    const auto info = pkg->packageInfo();
    contexts["app"]["app_name"] = str(info.appName);
    contexts["app"]["app_version"] = str(info.version);
    contexts["app"]["app_build"] = str(info.buildNumber);
  }
  e["contexts"] = contexts;
  // "{{auto}}" is a Sentry placeholder: the server fills in the address the request came from.
  if (m_options.sendDefaultPii) e["user"] = {{"ip_address", "{{auto}}"}};
  if (m_options.attachThreads) {
    e["threads"] = {
        {"values", nlohmann::ordered_json::array({{{"id", 1}, {"name", "main"}, {"current", true}, {"main", true}}})}};
  }
  e["breadcrumbs"] = {{"values", m_breadcrumbs}};
  return e;
}

void ErrorReporter::addBreadcrumb(const QString& category, const QString& message, Level level,
                                  nlohmann::ordered_json data) {
  if (level < m_options.minBreadcrumbLevel) return;
  nlohmann::ordered_json crumb;
  crumb["timestamp"] = nowSeconds();
  crumb["category"] = str(category);
  crumb["message"] = str(message);
  crumb["level"] = levelText(level);
  if (!data.empty()) crumb["data"] = std::move(data);
  // Added first, trimmed after: with a maximum of 3, a fourth crumb pushes out the oldest; with 0
  // none is kept.
  m_breadcrumbs.push_back(std::move(crumb));
  while (static_cast<int>(m_breadcrumbs.size()) > m_options.maxBreadcrumbs) m_breadcrumbs.erase(m_breadcrumbs.begin());
}

void ErrorReporter::captureException(std::exception_ptr error, const QString& where) {
  const LogError info = LogError::from(error);
  auto e = baseEvent(Level::severe);
  e["exception"] = {
      {"values", nlohmann::ordered_json::array({{{"type", str(info.typeName)},
                                                 {"value", str(info.text)},
                                                 {"mechanism", {{"type", "unhandled"}, {"handled", false}}}}})}};
  if (!where.isEmpty()) e["tags"] = {{"where", str(where)}};
  enqueue(std::move(e));
}

void ErrorReporter::captureLogRecord(const LogRecord& record) {
  // The reporter's own messages, such as the queue-full warning, must not turn into reports about
  // reporting.
  if (record.loggerName == loggerName()) return;
  // Comes before the event level test, so that records too minor for an event still show what led
  // up to a later one.
  addBreadcrumb(QStringLiteral("log"), record.message, record.level, {{"logger", str(record.loggerName)}});
  if (!(record.level >= m_options.minEventLevel)) return;
  auto e = baseEvent(record.level);
  e["logger"] = str(record.loggerName);
  e["message"] = {{"formatted", str(record.message)}};
  if (record.error) {
    e["exception"] = {{"values", nlohmann::ordered_json::array(
                                     {{{"type", str(record.error->typeName)}, {"value", str(record.error->text)}}})}};
  }
  enqueue(std::move(e));
}

void ErrorReporter::recordHttpResponse(const QString& method, const QUrl& url, int status, const QByteArray& body) {
  // 503 gives severe, 404 warning, 200 info; a status of 0 or less counts as a warning.
  const Level level = status >= 500 ? Level::severe : status >= 400 || status <= 0 ? Level::warning : Level::info;
  addBreadcrumb(QStringLiteral("http"), QString(), level,
                {{"method", str(method)}, {"url", str(safeUrl(url))}, {"status_code", status}});
  // Only 5xx becomes an event of its own; a 404 stays a breadcrumb.
  if (status >= 500 && status <= 599) captureHttpFailure(method, url, status, body);
}

void ErrorReporter::captureHttpFailure(const QString& method, const QUrl& url, int status, const QByteArray& body) {
  auto e = baseEvent(Level::severe);
  const QString text = QStringLiteral("HTTP Client Error with status code: %1").arg(status);
  e["message"] = {{"formatted", str(text)}};
  e["exception"] = {
      {"values", nlohmann::ordered_json::array({{{"type", "HttpException"},
                                                 {"value", str(text)},
                                                 {"mechanism", {{"type", "HttpClientError"}, {"handled", true}}}}})}};
  e["request"] = {{"method", str(method)}, {"url", str(safeUrl(url))}};
  nlohmann::ordered_json response = {{"status_code", status}};
  if (m_options.attachResponseBodies) response["data"] = body.toStdString();
  // Adds one entry beside the device and app contexts from baseEvent(); assigning "contexts" as a
  // whole would lose them.
  e["contexts"]["response"] = response;
  enqueue(std::move(e));
}

void ErrorReporter::enqueue(nlohmann::ordered_json event) {
  // When full, the new event is dropped and the older ones stay. The envelope being sent has
  // already left the queue and does not count.
  if (m_queue.size() >= m_options.maxQueuedEnvelopes) {
    ++m_dropped;
    return;
  }
  // Must come before the dump, since both the payload and its stated length are taken from the
  // masked text.
  replaceHome(event, m_home);
  nlohmann::ordered_json header = {{"event_id", event.value("event_id", std::string())},
                                   {"dsn", str(m_dsn.text)},
                                   {"sent_at", str(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))}};
  // Written on one line, as the envelope is separated by newlines. Invalid UTF-8, possible in a
  // response body, is replaced; the default handler would throw.
  const std::string payload = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // The length is in bytes, not characters: "é" counts as 2.
  nlohmann::ordered_json item = {{"type", "event"}, {"content_type", "application/json"}, {"length", payload.size()}};
  QByteArray envelope = QByteArray::fromStdString(header.dump());
  envelope += '\n';
  envelope += QByteArray::fromStdString(item.dump());
  envelope += '\n';
  envelope += QByteArray::fromStdString(payload);
  envelope += '\n';
  m_queue.enqueue(envelope);
  // Queued, so a capture returns before any network work starts. Several captures in one turn may
  // queue several calls; once one has set m_inFlight, the others return at once.
  if (!m_inFlight) QMetaObject::invokeMethod(this, &ErrorReporter::sendNext, Qt::QueuedConnection);
}

void ErrorReporter::sendNext() {
  if (m_inFlight) return;
  if (m_queue.isEmpty()) {
    // Reports only the drops since the last warning: with 5 dropped and 3 already reported, it
    // says 2.
    if (m_dropped > m_droppedReported) {
      getLogger(loggerName())
          .warning(QStringLiteral("Error reports dropped (queue full): %1").arg(m_dropped - m_droppedReported));
      m_droppedReported = m_dropped;
    }
    Q_EMIT idle();
    return;
  }
  QNetworkRequest request(m_dsn.envelopeUrl);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-sentry-envelope"));
  request.setRawHeader("X-Sentry-Auth",
                       QStringLiteral("Sentry sentry_version=7, sentry_client=zembra-downloader/%1, sentry_key=%2")
                           .arg(config::appVersion(), m_dsn.publicKey)
                           .toUtf8());
  // Set before send() is called, because the coroutine starts running at once and clears the flag
  // itself when it is done.
  m_inFlight = true;
  fireAndForget(send(request, m_queue.dequeue()), QStringLiteral("error report"));
}

// Takes its arguments by value: the coroutine outlives the sendNext() call whose locals they come
// from.
QCoro::Task<> ErrorReporter::send(QNetworkRequest request, QByteArray envelope) {
  QPointer<ErrorReporter> self(this);
  const http::Response reply = co_await http::post(request, envelope);
  // The reporter may have been deleted during the wait; from here on its members may be touched
  // only if it still exists.
  if (!self) co_return;
  // Cleared before the sendNext() below, which would otherwise return at once and leave the queue
  // standing.
  m_inFlight = false;
  if (!reply.succeeded()) {
    // Not retried; kept below INFO so that it never becomes a report itself.
    getLogger(loggerName())
        .fine(QStringLiteral("Error report not sent: ") +
              (reply.hasStatus() ? QStringLiteral("HTTP %1").arg(reply.status) : reply.errorString));
  }
  sendNext();
}

// Runs `appRunner` whether or not reporting could be set up; an empty address just leaves it off.
void setupErrorReporting(const std::function<void()>& appRunner) {
  const QString dsnText = config::errorDsn();
  if (!dsnText.isEmpty() && !ErrorReporter::instance()) {
    if (auto dsn = Dsn::parse(dsnText)) {
      ErrorReportingOptions options;
      options.dsn = dsnText;
      QString release = QStringLiteral("zembra-downloader@") + config::appVersion();
      if (auto* pkg = platform::plugin<platform::PackageInfoProvider>()) {
        const auto info = pkg->packageInfo();
        release = info.packageName + QLatin1Char('@') + info.version + QLatin1Char('+') + info.buildNumber;
      }
      options.release = release;
      // The application object is the parent, so it has to exist by now to own the reporter; it
      // deletes it unless shutdownErrorReporting() came first.
      auto* reporter = new ErrorReporter(options, *dsn, QCoreApplication::instance());
      setUnhandledErrorHandler([reporter](std::exception_ptr error, const QString& where) {
        reporter->captureException(error, where);
        // Also written to the log, under the reporter's own name so that it is not sent twice.
        getLogger(ErrorReporter::loggerName())
            .severe(QStringLiteral("Unhandled error in ") + where, LogError::from(error));
      });
    } else {
      getLogger(ErrorReporter::loggerName())
          .severe(QStringLiteral("The error-reporting address is not a valid DSN; reporting is off"));
    }
  }
  try {
    appRunner();
  } catch (...) {
    reportUnhandledError(std::current_exception(), QStringLiteral("app runner"));
  }
}

void shutdownErrorReporting() {
  if (auto* r = ErrorReporter::instance()) {
    // The handler captured the bare reporter pointer, so it has to go before the delete. A second
    // shutdown finds no instance and does nothing.
    setUnhandledErrorHandler({});
    delete r;
  }
}

}  // namespace zd
