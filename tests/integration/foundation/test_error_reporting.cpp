/*
 * Runs the error reporter against HTTP endpoints on the local machine and checks what goes out,
 * what is held back and what happens when nothing can be delivered. A test puts a DSN into the
 * environment, calls setupErrorReporting and then produces log records, a failing task or HTTP
 * results. The reporter posts envelopes, which the in-process server splits into JSON for the
 * assertions. The environment variable has to be set before setup, and the reporter is shared by
 * the whole process, so it is shut down after each test. Sending is asynchronous, so tests that
 * expect a delivery or a failure line wait for it before they check.
 */
#include "core/async.h"
#include "core/error_reporting/error_reporter.h"

#include "coro_test.h"
#include "log_capture.h"
#include "real_download.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QTcpServer>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace zd;

namespace {

// One received post, split at its line breaks: envelope header, item header, event. The raw body
// is kept as well, so that a search for leaked text covers all of it.
struct Envelope {
  QByteArray auth;
  nlohmann::json header;
  nlohmann::json item;
  nlohmann::json event;
  // Bytes in the event line as received, to compare with the length the item header declares.
  size_t payloadSize = 0;
  QByteArray body;
};

// A local ingestion endpoint that decodes what arrives.
class IngestServer {
 public:
  IngestServer() {
    // The route is fixed to project 42, so the DSN given out must end in /42 for a report to
    // arrive here.
    server.route(QStringLiteral("/api/42/envelope/"), QHttpServerRequest::Method::Post,
                 [this](const QHttpServerRequest& request) {
                   const QList<QByteArray> lines = request.body().split('\n');
                   Envelope e;
                   e.auth = request.value("X-Sentry-Auth");
                   e.header = nlohmann::json::parse(lines.value(0).toStdString());
                   e.item = nlohmann::json::parse(lines.value(1).toStdString());
                   e.event = nlohmann::json::parse(lines.value(2).toStdString());
                   e.payloadSize = size_t(lines.value(2).size());
                   e.body = request.body();
                   received.append(e);
                   return QHttpServerResponse(QByteArray("{}"), QHttpServerResponse::StatusCode::Ok);
                 });
    // Port 0 lets the system pick a free port, which dsn() then builds into the address.
    port = server.listen(QHostAddress::LocalHost, 0);
  }
  QString dsn() const { return QStringLiteral("http://0123456789abcdef0123456789abcdef@127.0.0.1:%1/42").arg(port); }
  // Declared before the server, so it is destroyed after it: the route handler appends to this
  // list through the captured this.
  QList<Envelope> received;
  QHttpServer server;
  quint16 port = 0;
};

}  // namespace

class TestErrorReporting : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void cleanup() {
    // Also runs after a failed check or a single data row, so the next one starts without a client
    // or a DSN.
    shutdownErrorReporting();
    qunsetenv("ZEMBRA_ERROR_DSN");
  }

  void parseDsn_data() {
    QTest::addColumn<QString>("dsn");
    // An empty endpoint means that the DSN must be rejected.
    QTest::addColumn<QString>("endpoint");
    QTest::newRow("plain") << "https://0123456789abcdef0123456789abcdef@o1.ingest.example/42"
                           << "https://o1.ingest.example/api/42/envelope/";
    // The last path segment is the project and what precedes it stays in front of /api: /errors/7
    // becomes /errors/api/7/envelope/.
    QTest::newRow("port and prefix") << "https://key@host.example:9000/errors/7"
                                     << "https://host.example:9000/errors/api/7/envelope/";
    QTest::newRow("no key") << "https://host.example/42"
                            << "";
    QTest::newRow("project not numeric") << "https://key@host.example/abc"
                                         << "";
    QTest::newRow("other scheme") << "ftp://key@host.example/42"
                                  << "";
    QTest::newRow("not an address") << "::::"
                                    << "";
  }
  void parseDsn() {
    QFETCH(QString, dsn);
    QFETCH(QString, endpoint);
    const auto parsed = Dsn::parse(dsn);
    QCOMPARE(parsed.has_value(), !endpoint.isEmpty());
    if (parsed) QCOMPARE(parsed->envelopeUrl.toString(), endpoint);
  }

  void emptyDsnRunsTheAppWithoutClient() {
    qputenv("ZEMBRA_ERROR_DSN", "");
    bool ran = false;
    // ran is checked right after the call, so the callback must have run before setup returns.
    setupErrorReporting([&] { ran = true; });
    QVERIFY(ran);
    QVERIFY(!ErrorReporter::instance());
  }

  // Records of WARNING and above, unhandled errors of detached tasks and 5xx
  // answers of the store reach the service; lower levels and the client's own
  // records do not. Nothing tells who the user is: no address, no response
  // body, the home folder written "~".
  void sendsWhatTheOptionsAsk() {
    const QByteArray realHome = qgetenv("HOME");
    const QString home = QStringLiteral("/home/zembra-test-user");
    qputenv("HOME", home.toUtf8());
    IngestServer ingest;
    qputenv("ZEMBRA_ERROR_DSN", ingest.dsn().toUtf8());
    setupErrorReporting([] {});
    // Restored straight after setup, yet later records must still show "~": the home folder has to
    // be read while setup runs.
    qputenv("HOME", realHome);
    auto* reporter = ErrorReporter::instance();
    QVERIFY(reporter);
    Logger& download = getLogger(QStringLiteral("DownloadService"));
    download.fine(QStringLiteral("below the threshold"));
    download.info(QStringLiteral("Album started: ") + home + QStringLiteral("/Music/A"));
    // The second path only begins like the home folder. /home/zembra-test-userx is a different
    // folder and must stay as written.
    download.warning(QStringLiteral("Cannot write %1/Music/A/1.flac, nor %1x/1.flac").arg(home));
    // If the client reported its own warnings, a failed send could cause another report, and so
    // on.
    getLogger(ErrorReporter::loggerName()).warning(QStringLiteral("own record"));
    fireAndForget(
        [home]() -> QCoro::Task<> {
          // The co_return below is never reached, but it makes the lambda a coroutine, so the
          // exception ends up in the task and not in this test.
          throw std::runtime_error((home + QStringLiteral("/Music vanished")).toStdString());
          co_return;
        }(),
        QStringLiteral("worker"));
    // The query and the body each carry something private, which the checks on the third envelope
    // look for.
    reporter->recordHttpResponse(QStringLiteral("GET"),
                                 QUrl(QStringLiteral("https://api.example/v4/downloader/info?token[]=SECRET")), 503,
                                 QByteArray("{\"error\":\"down\",\"email\":\"ann@example.com\"}"));
    // A 404 makes no report of its own but is expected among the breadcrumbs; the 200 below leaves
    // neither.
    reporter->recordHttpResponse(QStringLiteral("GET"), QUrl(QStringLiteral("https://api.example/v4/missing")), 404,
                                 {});
    reporter->recordHttpResponse(QStringLiteral("GET"), QUrl(QStringLiteral("https://api.example/v4/fine")), 200, {});
    // Sent one after the other: once the last has arrived, every earlier one has.
    download.severe(QStringLiteral("last"));
    QVERIFY(test::waitUntil(
        [&] { return !ingest.received.isEmpty() && ingest.received.last().event["message"]["formatted"] == "last"; }));
    // The warning, the task's exception, the 503 and "last", in the order they were caused.
    QCOMPARE(ingest.received.size(), 4);

    const Envelope& log = ingest.received[0];
    QVERIFY(log.auth.contains("sentry_key=0123456789abcdef0123456789abcdef"));
    QVERIFY(log.auth.contains("sentry_version=7"));
    QVERIFY(log.item["type"] == "event");
    QVERIFY(log.item["length"].get<size_t>() == log.payloadSize);
    QCOMPARE(QString::fromStdString(log.event["message"]["formatted"]),
             QStringLiteral("Cannot write ~/Music/A/1.flac, nor %1x/1.flac").arg(home));
    QVERIFY(log.event["level"] == "warning");
    QVERIFY(log.event["logger"] == "DownloadService");
    QVERIFY(log.header["event_id"] == log.event["event_id"]);

    const Envelope& crash = ingest.received[1];
    QVERIFY(crash.event["exception"]["values"][0]["type"] == "runtime_error");
    QVERIFY(crash.event["exception"]["values"][0]["value"] == "~/Music vanished");
    QVERIFY(crash.event["exception"]["values"][0]["mechanism"]["handled"] == false);

    const Envelope& http = ingest.received[2];
    QVERIFY(http.event["contexts"]["response"]["status_code"] == 503);
    QVERIFY(!http.event["contexts"]["response"].contains("data"));
    const std::string url = http.event["request"]["url"];
    QVERIFY2(url.find("SECRET") == std::string::npos, url.c_str());

    // Only what went wrong travels as a breadcrumb.
    QStringList crumbs;
    // Log breadcrumbs carry a message and HTTP ones a URL, so joining both gives one comparable
    // text for either kind.
    for (const auto& b : ingest.received[3].event["breadcrumbs"]["values"])
      crumbs << QString::fromStdString(b.value("message", "") + (b.contains("data") && b["data"].contains("url")
                                                                     ? b["data"]["url"].get<std::string>()
                                                                     : std::string()));
    // The 503 address has lost its query, the info record is absent, and "last" is already in the
    // trail of its own event.
    QCOMPARE(crumbs, (QStringList{QStringLiteral("Cannot write ~/Music/A/1.flac, nor %1x/1.flac").arg(home),
                                  "https://api.example/v4/downloader/info", "https://api.example/v4/missing", "last"}));

    for (const Envelope& e : ingest.received) {
      QVERIFY2(!e.event.contains("user"), e.event.dump().c_str());
      // Searched with the slash, because the neighbouring folder ending in x rightly contains the
      // home path without one.
      QVERIFY2(!e.body.contains((home + "/").toUtf8()), e.body.constData());
    }
  }

  // Addresses no report can reach: a DSN that cannot be used turns reporting
  // off with one line; a report to an unreachable service is dropped with one
  // line; either way the process goes on downloading.
  void unusableAddresses_data() {
    QTest::addColumn<QString>("dsn");  // "closed": a refused port on 127.0.0.1
    QTest::addColumn<bool>("clientMade");
    QTest::addColumn<QString>("logged");
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("unknown scheme") << "ftp://key@x/42" << false << "not a valid DSN";
    QTest::newRow("malformed") << "notaurl" << false << "not a valid DSN";
    QTest::newRow("refused port") << "closed" << true << "Error report not sent: Connection refused";
    QTest::newRow("unknown host") << "http://key@zembra-test.invalid/42" << true
                                  << "Error report not sent: Host zembra-test.invalid not found";
  }
  void unusableAddresses() {
    QFETCH(QString, dsn);
    QFETCH(bool, clientMade);
    QFETCH(QString, logged);
    if (dsn == QStringLiteral("closed")) {
      // Listening briefly yields a port that was free; the server closes at the end of this block,
      // so later connections are refused.
      QTcpServer closed;
      QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
      dsn = QStringLiteral("http://key@127.0.0.1:%1/42").arg(closed.serverPort());
    }
    qputenv("ZEMBRA_ERROR_DSN", dsn.toUtf8());
    // Created before setup, since an invalid DSN is logged during setup itself.
    test::LogCapture logs;
    bool ran = false;
    setupErrorReporting([&] { ran = true; });
    QVERIFY(ran);
    auto* reporter = ErrorReporter::instance();
    QCOMPARE(reporter != nullptr, clientMade);
    if (reporter) {
      getLogger(QStringLiteral("DownloadService")).severe(QStringLiteral("Album failed"));
      // Waits for both the empty queue and the log line, as neither alone shows that the report
      // was given up and noted.
      QVERIFY(test::waitUntil([&] { return reporter->pendingCount() == 0 && !logs.withMessage(logged).isEmpty(); }));
    }
    if (!logged.isEmpty()) QCOMPARE(logs.withMessage(logged).size(), 1);
    QVERIFY(test::realDownloadCompletes());
  }

  // An endpoint that never answers: the queue stays capped and the rest is counted as dropped.
  void queueIsBounded() {
    // Connections are accepted by the system but nothing here reads or answers them, so the first
    // report stays unfinished.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    qputenv("ZEMBRA_ERROR_DSN", QStringLiteral("http://key@127.0.0.1:%1/42").arg(silent.serverPort()).toUtf8());
    setupErrorReporting([] {});
    auto* reporter = ErrorReporter::instance();
    QVERIFY(reporter);
    for (int i = 0; i < 200; ++i) getLogger(QStringLiteral("Test")).warning(QStringLiteral("record %1").arg(i));
    // The extra one leaves room for an envelope being sent besides those queued. With a cap of 30,
    // at most 31 may be pending and at least 169 of the 200 dropped.
    QVERIFY(reporter->pendingCount() <= reporter->options().maxQueuedEnvelopes + 1);
    QVERIFY(reporter->droppedCount() >= 200 - reporter->options().maxQueuedEnvelopes - 1);
  }
};

// Needs an event loop for the network but no display.
QTEST_GUILESS_MAIN(TestErrorReporting)
#include "test_error_reporting.moc"
