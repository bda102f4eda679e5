/*
 * Drives the analytics service over real HTTP against a local server and checks the JSON events
 * that reach its /track path. Before each test or data row, init builds a new endpoint and new
 * fake plugins; the test then creates a service pointed at that endpoint, calls a track method and
 * polls until the client has nothing pending. Sending is asynchronous, so events() is only worth
 * reading after such a wait. The later tests cover failed sends, events tracked before the client
 * exists, a missing token, and settings saved through the database service.
 */
#include "core/globals.h"
#include "core/key_value_store.h"
#include "coro_test.h"
#include "fake_http_server.h"
#include "fake_package_info.h"
#include "fake_preferences.h"
#include "log_capture.h"
#include "real_download.h"
#include "services/analytics/analitycs_service_impl.h"
#include "services/database/database_service_impl.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;
using namespace zd::test;

namespace {

// Must not be empty, as noTokenSendsNothing uses an empty token to keep the service from sending;
// settingsEvent expects this value back in the event.
const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef");

// Keys come in the iteration order of Json. The expected lists in the tests are not alphabetical,
// so they match only while Json keeps insertion order.
QStringList keysOf(const Json& j) {
  QStringList keys;
  for (const auto& [k, v] : j.items()) keys << QString::fromStdString(k);
  return keys;
}

}  // namespace

// The analytics service against a local endpoint that decodes what arrives.
class TestAnalytics : public QObject {
  Q_OBJECT
  std::unique_ptr<FakeHttpServer> endpoint;
  std::shared_ptr<FakePackageInfo> packageInfo;
  std::shared_ptr<FakePreferences> preferences;
  Globals globals;

  // Needs the endpoint from init. onInit has run to its end on return, so tests can track events
  // at once; eventBeforeClientIsSentLater builds its service by hand to avoid exactly that.
  std::unique_ptr<AnalitycsServiceImpl> makeService(const QString& token = kToken) {
    auto s = std::make_unique<AnalitycsServiceImpl>(AnalitycsServiceImpl::Options{token, endpoint->baseUrl()}, globals);
    runTask(s->onInit());
    return s;
  }
  // The events that reached the endpoint, decoded.
  QList<Json> events() const {
    // A request body is an array of events. Flattening the arrays makes the count independent of
    // batching: two tracked events give size 2 whether they came in one request or two.
    QList<Json> out;
    for (const auto& r : endpoint->requestsTo("/track")) {
      const Json body = parseJson(r.body);
      for (const auto& e : body) out.append(e);
    }
    return out;
  }
  // A service without a client counts as not idle, so waiting on it times out instead of passing.
  // Idle does not mean delivered: failed sends reach it too, which failuresWarnOnce relies on.
  bool idle(AnalitycsServiceImpl& s) { return s.mixpanel() && s.mixpanel()->pendingCount() == 0; }

 private Q_SLOTS:
  // Qt Test calls this before each data row as well, so request counts start from zero every time.
  void init() {
    endpoint = std::make_unique<FakeHttpServer>();
    endpoint->handle("/track", [](const QHttpServerRequest&, QHttpServerResponder& r) {
      // Status 1 is the accepting answer. A status of 0 is a rejection even with HTTP 200, as the
      // failure rows show.
      FakeHttpServer::writeJson(r, R"({"status":1,"error":null})");
    });
    packageInfo = FakePackageInfo::install();
    preferences = FakePreferences::install();
    // The download event reports this version; the settings event does not, it expects 1.0.0.
    globals.currentVersion = *SemVer::parse("1.4.2");
  }
  // Services are locals of the test functions and are gone by now, so the endpoint outlives them.
  void cleanup() {
    platform::PluginRegistry::instance().clear();
    endpoint.reset();
  }

  void settingsEvent() {
    auto service = makeService();
    // Lower bound for the event's time, which also pins its unit to milliseconds.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    service->trackSettings(true, "ThemeMode.dark", "de", "MP3 320", "/home/u/Music", 3, false, true);
    QVERIFY(waitUntil([&] { return idle(*service); }));
    const auto all = events();
    QCOMPARE(all.size(), 1);
    const auto request = endpoint->requestsTo("/track").first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/track?verbose=1"));
    QVERIFY(request.header("Content-Type").startsWith("application/json"));
    const Json e = all.first();
    QVERIFY(e["event"] == "DownloaderApp Settings");
    const Json& p = e["properties"];
    // Comes before the lookups below: operator[] on a const Json requires the key to exist, and a
    // failed comparison leaves the test here.
    QCOMPARE(keysOf(p), QStringList({"openWithOS", "appOS", "appOSVersion", "appVersion", "displayMode", "language",
                                     "defaultFormat", "storageLocation", "simultaneousDownload", "coverDownload",
                                     "goodiesDownload", "token", "time", "distinct_id", "$insert_id"}));
    QVERIFY(p["openWithOS"] == true);
    QVERIFY(p["appOS"] == "linux");  // where this copy runs
    QVERIFY(p["appOSVersion"] == "Debian GNU/Linux 12 (bookworm)");
    QVERIFY(p["appVersion"] == "1.0.0");
    QVERIFY(p["displayMode"] == "ThemeMode.dark");
    QVERIFY(p["defaultFormat"] == "MP3 320");
    // Whether the folder is the default one, never its path (it names the user).
    QVERIFY(p["storageLocation"] == "custom");
    QVERIFY(!request.body.contains("/home/u"));
    // The type is checked separately because 3 == 3.0 holds when Json numbers are compared.
    QVERIFY(p["simultaneousDownload"].is_number_integer() && p["simultaneousDownload"] == 3);
    QVERIFY(p["coverDownload"] == false && p["goodiesDownload"] == true);
    QVERIFY(p["token"] == kToken.toStdString());
    QVERIFY(p["time"].is_number_integer());
    QVERIFY(p["time"].get<qint64>() >= before && p["time"].get<qint64>() <= QDateTime::currentMSecsSinceEpoch());
    QVERIFY(p["distinct_id"].is_string() && !p["distinct_id"].get<std::string>().empty());
  }

  void downloadEvents_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("appVersion");
    QTest::newRow("region and plain version") << "fr_FR"
                                              << "1.4.2"
                                              << "FR"
                                              << "1.4.2+";
    // The expected appVersion is the full version, a plus sign and the build part again:
    // "1.4.2+77" gives "1.4.2+77+77", and without a build part "1.4.2" gives "1.4.2+".
    QTest::newRow("no region, build part") << "C"
                                           << "1.4.2+77"
                                           << "N/A"
                                           << "1.4.2+77+77";
    QTest::newRow("pre-release") << "ja_JP"
                                 << "2.0.0-beta.1"
                                 << "JP"
                                 << "2.0.0-beta.1+";
  }
  void downloadEvents() {
    QFETCH(QString, locale);
    QFETCH(QString, version);
    QFETCH(QString, country);
    QFETCH(QString, appVersion);
    // Locale and version are set before the service exists, so the test does not depend on when it
    // reads them.
    packageInfo->locale = QLocale(locale);
    globals.currentVersion = *SemVer::parse(version);
    auto service = makeService();
    // Two identical calls, so that a differing $insert_id cannot come from differing content.
    service->trackDownload("ALBUM", "FLAC", "24Bit - 96kHz");
    service->trackDownload("ALBUM", "FLAC", "24Bit - 96kHz");
    QVERIFY(waitUntil([&] { return idle(*service); }));
    const auto all = events();
    QCOMPARE(all.size(), 2);
    const Json& p = all.first()["properties"];
    QVERIFY(all.first()["event"] == "Downloaded Content");
    QCOMPARE(keysOf(p).mid(0, 7), QStringList({"userStore", "userCountry", "itemType", "itemFormat", "itemQuality",
                                               "source", "appVersion"}));
    QVERIFY(p["userStore"] == "N/A");
    QCOMPARE(QString::fromStdString(p["userCountry"].get<std::string>()), country);
    QVERIFY(p["itemType"] == "ALBUM" && p["itemFormat"] == "FLAC" && p["itemQuality"] == "24Bit - 96kHz");
    QVERIFY(p["source"] == "Desktop");
    QCOMPARE(QString::fromStdString(p["appVersion"].get<std::string>()), appVersion);
    // Each event is unique, from the same installation.
    QVERIFY(p["$insert_id"] != all.last()["properties"]["$insert_id"]);
    QVERIFY(p["distinct_id"] == all.last()["properties"]["distinct_id"]);
  }

  // The second service is a new object, so an equal distinct_id has to come from state kept
  // outside the first one.
  void installationIdIsKept() {
    auto first = makeService();
    first->trackDownload("TRACK", "FLAC", "q");
    QVERIFY(waitUntil([&] { return idle(*first); }));
    auto second = makeService();
    second->trackDownload("TRACK", "FLAC", "q");
    QVERIFY(waitUntil([&] { return idle(*second) && events().size() == 2; }));
    const auto all = events();
    QVERIFY(all[0].at("properties").at("distinct_id") == all[1].at("properties").at("distinct_id"));
  }

  // Every failed send ends in exactly one warning, and is not retried.
  void failuresWarnOnce_data() {
    QTest::addColumn<int>("status");  // the endpoint's answer; -1: another address
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("address");  // with status -1: "closed" (a refused port) or the address itself
    QTest::newRow("server error") << 500 << QByteArray("oops") << "";
    QTest::newRow("rejected event") << 200 << QByteArray(R"({"status":0,"error":"token, missing or empty"})") << "";
    QTest::newRow("plain rejection") << 200 << QByteArray("0") << "";
    QTest::newRow("refused port") << -1 << QByteArray() << "closed";
    QTest::newRow("empty address: analytics off") << -1 << QByteArray() << "";
    QTest::newRow("unknown scheme") << -1 << QByteArray() << "ftp://x";
    QTest::newRow("malformed address") << -1 << QByteArray() << "notaurl";
    // The .invalid top-level domain is reserved and never resolves, so the lookup fails on any
    // network.
    QTest::newRow("unknown host") << -1 << QByteArray() << "http://zembra-test.invalid";
  }
  void failuresWarnOnce() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, address);
    QUrl target = endpoint->baseUrl();
    QTcpServer closed;
    if (status >= 0) {
      endpoint->respondWith("/track", status, body);
    } else if (address == QStringLiteral("closed")) {
      // Port 0 lets the system pick a free port. Once the server is closed nothing listens there,
      // and a connection is refused.
      QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
      target.setPort(closed.serverPort());
      closed.close();
    } else {
      target = QUrl(address);
    }
    // Created before the service, so that messages from its start are captured too.
    LogCapture logs;
    AnalitycsServiceImpl service({kToken, target}, globals);
    runTask(service.onInit());
    service.trackSettings(false, "ThemeMode.system", "en", "FLAC", "/d", 2, true, true);
    // Only the empty address gets here. It leaves the service without a client, so waiting for
    // idle below would never succeed.
    if (target.isEmpty()) {
      QVERIFY(!service.mixpanel());
      QCOMPARE(logs.withMessage(QStringLiteral("Analytics are off")).size(), 1);
      QVERIFY(realDownloadCompletes());
      return;
    }
    QVERIFY(waitUntil([&] { return idle(service); }));
    // Leaves time for a second warning or a retry to show up before they are counted.
    QTest::qWait(50);
    const auto warnings = logs.atLevel(Level::warning);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().message, QStringLiteral("Analytics not sent"));
    QCOMPARE(warnings.first().loggerName, QStringLiteral("AnalitycsService"));
    QVERIFY(warnings.first().error.has_value());
    // With a negative status the target is another address, so nothing may arrive here; otherwise
    // exactly one request proves there was no retry.
    QCOMPARE(endpoint->requestsTo("/track").size(), status < 0 ? 0 : 1);
    QVERIFY(logs.atLevel(Level::severe).isEmpty());
    // A failed analytics send must not keep a download from completing.
    QVERIFY(realDownloadCompletes());
  }

  void eventBeforeClientIsSentLater() {
    // The client is created in onInit, so the service has to hold this event until then.
    AnalitycsServiceImpl service({kToken, endpoint->baseUrl()}, globals);
    service.trackDownload("TRACK", "FLAC", "q");  // onInit has not run yet
    QVERIFY(!service.mixpanel());
    runTask(service.onInit());
    QVERIFY(waitUntil([&] { return events().size() == 1; }));
  }

  void noTokenSendsNothing() {
    LogCapture logs;
    auto service = makeService(QString());
    service->trackDownload("TRACK", "FLAC", "q");
    // There is nothing to wait for when no request is expected, so a fixed delay stands in for the
    // idle check.
    QTest::qWait(100);
    QVERIFY(endpoint->requests().isEmpty());
    QVERIFY(logs.atLevel(Level::warning).isEmpty());
  }

  void downloadStepLine() {
    LogCapture logs;
    auto service = makeService();
    service->trackDownloadStep("FLAC", "24Bit - 96kHz", "501", "", "Downloading", "Done");
    const auto lines = logs.atLevel(Level::finer);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().loggerName, QStringLiteral("DownloadService"));
    // Compared exactly: the empty ISRC leaves the message ending in a space.
    QCOMPARE(lines.first().message, QStringLiteral("Download step: Downloading, stepStatus: Done, itemFormat: FLAC,"
                                                   "itemQuality: 24Bit - 96kHz, itemID: 501, itemISRC: "));
    QTest::qWait(50);
    QVERIFY(endpoint->requests().isEmpty());
  }

  // Saving the settings sends one settings event with the saved values.
  void savingSettingsSendsTheEvent() {
    QTemporaryDir dir;
    KeyValueStore store("downloader", dir.path());
    auto analytics = makeService();
    // The database service gets plain pointers to the store and the analytics service, so both are
    // declared first and destroyed after it.
    DatabaseServiceImpl database(globals, analytics.get(), &store);
    runTask(database.getSettings());  // the first launch saves once
    database.appSettings().setSimultaneousDownload(5);
    // One event from the first launch's save and one from this change. Each later setter adds one
    // more, hence the counts 3 and 4 below.
    QVERIFY(waitUntil([&] { return events().size() == 2 && idle(*analytics); }));
    auto all = events();
    const Json& p = all.last().at("properties");
    QVERIFY(all.last().at("event") == "DownloaderApp Settings");
    QVERIFY(p["simultaneousDownload"].is_number_integer() && p["simultaneousDownload"] == 5);
    QVERIFY(p["language"] == "fr");
    // The first launch's folder is the default; another one is "custom", and
    // neither path leaves the machine.
    QVERIFY(all.first().at("properties")["storageLocation"] == "default");
    QVERIFY(p["storageLocation"] == "default");
    const QString downloads = database.appSettings().storageLocation();
    const QString music = dir.filePath(QStringLiteral("My Music"));
    database.appSettings().setStorageLocation(music);
    QVERIFY(waitUntil([&] { return events().size() == 3 && idle(*analytics); }));
    // Replaces the list that p refers into, so p must not be read after this.
    all = events();
    QVERIFY(all.last().at("properties")["storageLocation"] == "custom");
    // The same folder with a trailing slash is a changed setting, so an event is sent, but it
    // still has to count as the default folder.
    database.appSettings().setStorageLocation(downloads + QLatin1Char('/'));
    QVERIFY(waitUntil([&] { return events().size() == 4 && idle(*analytics); }));
    QVERIFY(events().last().at("properties")["storageLocation"] == "default");
    // Searches the raw bodies, so a path in any property of any of the events would be found.
    for (const auto& r : endpoint->requestsTo("/track")) {
      QVERIFY(!r.body.contains(music.toUtf8()));
      QVERIFY(!r.body.contains(downloads.toUtf8()));
    }
  }
};

// Provides the event loop that the server and client need, without requiring a display.
QTEST_GUILESS_MAIN(TestAnalytics)
#include "test_analytics.moc"
