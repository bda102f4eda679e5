// Every one-shot request of the application against peers that hang or send
// too much: each ends with its own error, in bounded time, and the process
// goes on downloading.
#include "core/error_reporting/error_reporter.h"
#include "core/globals.h"
#include "core/network/http.h"
#include "core/ui/dialogs.h"
#include "services/analytics/analitycs_service_impl.h"
#include "services/download/store_api_client.h"
#include "services/update/update_check.h"

#include "coro_test.h"
#include "fake_package_info.h"
#include "fake_plugins.h"
#include "hung_server.h"
#include "log_capture.h"
#include "real_download.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;
using namespace zd::test;
using namespace std::chrono_literals;

namespace {

// Short limits, so that a row takes a fraction of a second.
constexpr http::Limits kTestLimits{250ms, 250ms, 64 * 1024};

// Answers the dialogs at once with fixed values, so a request that opens one doesn't wait for a
// person. Update offers are the one call that is counted, since failureOf has to tell a refused
// manifest from an accepted one.
class CountingDialogs : public Dialogs {
 public:
  QCoro::Task<bool> showDownloadingError() override { co_return true; }
  QCoro::Task<bool> showConnectionError() override { co_return true; }
  QCoro::Task<bool> showFolderNotWritableError(QString) override { co_return true; }
  QCoro::Task<bool> showClearQueueDialog() override { co_return false; }
  void showDiskSpaceError() override {}
  // The install callback is dropped: an offer leaves a count and starts no installation.
  QCoro::Task<> showUpdateDialog(std::function<QCoro::Task<>()>) override {
    ++updateOffers;
    co_return;
  }
  int updateOffers = 0;
};

// Joins the record's message and the text of its attached error, so a row can match the limit's
// wording in either. Without an error the message stands alone.
QString errorText(const LogRecord& record) {
  return record.message + (record.error ? QStringLiteral(": ") + record.error->text : QString());
}

}  // namespace

class TestRequestLimits : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  std::shared_ptr<FakePackageInfo> m_pkg;
  // Replaced by init before every row, so updateOffers starts from 0 and an offer can't carry
  // over.
  std::shared_ptr<CountingDialogs> m_dialogs;
  Globals m_globals;

  QString temporaryFolder() const { return m_dir.filePath(QStringLiteral("tmp")); }

  // The request of that kind against the origin; what the application made of its failure.
  QString failureOf(const QString& kind, const QString& origin) {
    // Both store requests carry a token with the marker SECRET, which lets the catch block see
    // whether a token leaked into the error text.
    if (kind == QLatin1String("store info") || kind == QLatin1String("track address")) {
      StoreApiClient client(origin + QStringLiteral("/v4"));
      client.setInfoLimits(kTestLimits);
      try {
        if (kind == QLatin1String("store info")) {
          runTask(client._getPurchaseData({QStringLiteral("SECRET-PT")}));
        } else {
          runTask(client.getTrackToken({QStringLiteral("SECRET-TT")}));
        }
      } catch (const HttpError& e) {
        // These peers are expected to fail with status 0. Another status is returned as "status
        // N", which matches no expected text and so fails the row.
        if (e.status() != 0) return QStringLiteral("status %1").arg(e.status());
        if (e.text().contains(QLatin1String("SECRET"))) return QStringLiteral("token in the error");
        return e.text();
      }
      return QStringLiteral("no error");
    }
    if (kind == QLatin1String("update manifest")) {
      // Set before the check is built. Nothing unsets it, but the next update manifest row
      // overwrites it with its own peer's origin.
      qputenv("ZEMBRA_UPDATE_URL", origin.toUtf8());
      LogCapture logs;
      UpdateCheck check(m_globals, *m_dialogs);
      runTask(check.checkUpdates());
      if (m_dialogs->updateOffers != 0) return QStringLiteral("offered");
      const auto severe = logs.atLevel(Level::severe);
      // Exactly one severe record is accepted. Any other number comes back as text, such as "0
      // severe records", which QVERIFY2 then prints.
      return severe.size() == 1 ? severe.first().message : QStringLiteral("%1 severe records").arg(severe.size());
    }
    if (kind == QLatin1String("update package")) {
      LogCapture logs;
      UpdateCheck check(m_globals, *m_dialogs);
      bool exited = false;
      // Replaces the exit, so that an installation that went through sets a flag and doesn't end
      // the test process.
      check.exitApplication = [&exited](int) { exited = true; };
      UpdateOffer offer;
      offer.version = *SemVer::parse(QStringLiteral("2.0.0"));
      offer.installer = origin + QStringLiteral("/pkg/zembra.deb");
      // The signed size of 1000 bytes lies far below the 4 MiB of the oversized peer and below the
      // 64 KiB cap, so the package rows meet this bound first.
      offer.statement = {QStringLiteral("2.0.0"), 1000, QByteArray(32, 'h')};
      QString failure;
      try {
        runTask(check.installUpdate(offer));
        // A failure can arrive as a log record or as an exception. Both end in the same string, so
        // the row need not know which way it took.
        const auto rejected = logs.withMessage(QStringLiteral("Update package rejected: "));
        failure = rejected.size() == 1 ? rejected.first().message : QStringLiteral("no error");
      } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
      }
      // Checked ahead of the failure text: an exit counts as an installation whatever was logged.
      if (exited) return QStringLiteral("installed");
      // Nothing of the package is left.
      if (!waitUntil([&] { return QDir(temporaryFolder()).isEmpty(); })) return QStringLiteral("files left");
      return failure;
    }
    if (kind == QLatin1String("analytics")) {
      LogCapture logs;
      AnalitycsServiceImpl service({QStringLiteral("0123456789abcdef0123456789abcdef"), QUrl(origin)}, m_globals);
      runTask(service.onInit());
      service.trackDownload(QStringLiteral("ALBUM"), QStringLiteral("FLAC"), QStringLiteral("q"));
      // The queue must be empty before the log is read, otherwise the warning might not have been
      // written yet.
      if (!waitUntil([&] { return service.mixpanel()->pendingCount() == 0; })) return QStringLiteral("still sending");
      const auto warnings = logs.withMessage(QStringLiteral("Analytics not sent"));
      return warnings.size() == 1 ? errorText(warnings.first()) : QStringLiteral("%1 warnings").arg(warnings.size());
    }
    if (kind == QLatin1String("error report")) {
      QUrl url(origin);
      url.setUserName(QStringLiteral("0123456789abcdef0123456789abcdef"));
      url.setPath(QStringLiteral("/42"));
      const auto dsn = Dsn::parse(url.toString());
      if (!dsn) return QStringLiteral("no DSN");
      ErrorReportingOptions options;
      options.dsn = dsn->text;
      LogCapture logs;
      // The reporter must exist before the severe record below is logged, since that record is
      // what it has to send. The capture is older still, so it also sees the reporter's own line.
      ErrorReporter reporter(options, *dsn);
      getLogger(QStringLiteral("DownloadService")).severe(QStringLiteral("Album failed"));
      if (!waitUntil([&] { return reporter.pendingCount() == 0; })) return QStringLiteral("still sending");
      const auto lines = logs.withMessage(QStringLiteral("Error report not sent: "));
      return lines.size() == 1 ? lines.first().message : QStringLiteral("%1 lines").arg(lines.size());
    }
    return QStringLiteral("unknown kind");
  }

 private Q_SLOTS:
  void initTestCase() {
    // Process-wide, for the requests that get no limits of their own here. StoreApiClient is given
    // the same values through setInfoLimits, and cleanupTestCase puts the defaults back.
    http::setDefaultLimits(kTestLimits);
    m_pkg = FakePackageInfo::install();
    platform::PluginRegistry::instance().registerPlugin(std::make_shared<FakeFolderPaths>(m_dir.path()));
    QVERIFY(QDir().mkpath(temporaryFolder()));
  }
  void cleanupTestCase() { http::setDefaultLimits(http::kDefaultLimits); }
  void init() { m_dialogs = std::make_shared<CountingDialogs>(); }

  void hungOrOversizedPeer_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("failure");
    // The expected texts spell out kTestLimits: 250 ms reads as 0.25 s and 64 * 1024 bytes as 64
    // KiB. A change to the limits must be repeated here.
    const QString silence = QStringLiteral("timed out while waiting for the answer (nothing received for 0.25 s)");
    const QString connecting = QStringLiteral("timed out while connecting (no connection within 0.25 s)");
    const QString tooLarge = QStringLiteral("the answer is larger than 64 KiB");
    using Mode = HungServer::Mode;
    // Five faults times six kinds give 30 rows. The silent peer appears twice: over http the
    // request waits for an answer, over https the unfinished handshake still counts as connecting.
    const struct {
      const char* name;
      Mode mode;
      const char* scheme;
      QString failure;
    } faults[] = {
        {"never answers", Mode::silent, "http", silence},
        {"no TLS handshake", Mode::silent, "https", connecting},
        {"headers, then silence", Mode::headersThenStall, "http", silence},
        {"body over the cap, announced", Mode::largeAnnounced, "http", tooLarge},
        {"body over the cap, streamed", Mode::largeStreamed, "http", tooLarge},
    };
    for (const char* kind :
         {"store info", "track address", "update manifest", "update package", "analytics", "error report"}) {
      for (const auto& fault : faults) {
        // A copy, so the other wording for the package doesn't reach the table and the kinds after
        // it.
        QString failure = fault.failure;
        // The package is written to a file as it comes, bounded by its signed size.
        if (QLatin1String(kind) == QLatin1String("update package") && failure == tooLarge)
          failure = QStringLiteral("the package is larger than its signed size");
        const QByteArray row = QByteArray(kind) + ": " + fault.name;
        QTest::newRow(row.constData()) << kind << int(fault.mode) << fault.scheme << failure;
      }
    }
  }
  void hungOrOversizedPeer() {
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(QString, scheme);
    QFETCH(QString, failure);
    // The body is 4,194,304 bytes, 64 times the cap of 65,536.
    HungServer peer(HungServer::Mode(mode), 4 << 20);
    QVERIFY(peer.isListening());
    QElapsedTimer clock;
    clock.start();
    const QString seen = failureOf(kind, peer.origin(scheme));
    // A substring match, because callers put their own words around the limit's text.
    QVERIFY2(seen.contains(failure), qPrintable(seen));
    // Twenty times the 250 ms limit: room for a slow machine, yet a request without a limit would
    // fail here.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // One connection means the failed request was not tried again.
    QCOMPARE(peer.connectionsSeen(), 1);
    QVERIFY(realDownloadCompletes());
  }

  // Answers within the limits still go through: the cap is on the body, not below it.
  void answerWithinTheCapIsKept() {
    // The body is exactly as long as the cap, 65,536 bytes, so the test pins the boundary: equal
    // is accepted, and just a longer body is too large.
    HungServer peer(HungServer::Mode::largeAnnounced, kTestLimits.maxBody);
    const http::Response reply = runTask(http::get(QNetworkRequest(QUrl(peer.origin()))));
    QCOMPARE(reply.status, 200);
    QVERIFY(!reply.tooLarge);
    QCOMPARE(reply.body.size(), kTestLimits.maxBody);
  }
};

QTEST_GUILESS_MAIN(TestRequestLimits)
#include "test_request_limits.moc"
