#include "core/globals.h"
#include "core/registry.h"
#include "core/ui/dialogs.h"
#include "core/update/update_signature.h"
#include "platform/url_opener.h"
#include "services/startup/startup_service.h"
#include "views/splash/splash_controller.h"

#include "coro_test.h"
#include "fake_plugins.h"
#include "log_capture.h"
#include "real_download.h"

#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/evp.h>
#include <openssl/pem.h>

using namespace zd;

namespace {

struct KeyPair {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free};
  QString publicPem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), key.get());
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &data);
    return QString::fromLatin1(data, n);
  }
  QByteArray sign(const QByteArray& message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
    size_t len = 64;
    QByteArray sig(64, 0);
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len,
                   reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
    return sig;
  }
};

class FakeOpener : public platform::UrlOpener {
 public:
  bool openUrl(const QUrl& url) override {
    opened << url.toLocalFile();
    return true;
  }
  bool openFolder(const QString&) override { return true; }
  QStringList opened;
};

class FakeDialogs : public Dialogs {
 public:
  QCoro::Task<bool> showDownloadingError() override { co_return true; }
  QCoro::Task<bool> showConnectionError() override {
    ++connectionErrors;
    co_return true;
  }
  QCoro::Task<bool> showFolderNotWritableError(QString) override { co_return true; }
  QCoro::Task<bool> showClearQueueDialog() override { co_return false; }
  void showDiskSpaceError() override {}
  QCoro::Task<> showUpdateDialog(std::function<QCoro::Task<>()> install) override {
    ++updateOffers;
    if (accept) co_await install();
  }
  int updateOffers = 0;
  int connectionErrors = 0;
  bool accept = false;
};

class FakeStartup : public StartupService {
 public:
  explicit FakeStartup(Registry&) {}
  QCoro::Task<bool> startupCheck() override { co_return result; }
  QCoro::Task<> deletePartialFiles(QString) override { co_return; }
  static inline bool result = true;
};

// The update server: manifest, package and signature.
struct UpdateServer {
  UpdateServer() {
    server.route(QStringLiteral("/downloader/updates/check/linux/updates.json"),
                 [this](const QHttpServerRequest& request) {
                   manifestRequests << request.url();
                   cacheControl = request.value("Cache-Control");
                   return QHttpServerResponse(manifest, manifestStatus);
                 });
    server.route(QStringLiteral("/pkg/<arg>"), [this](const QString& name) {
      if (name.endsWith(QStringLiteral(".sig"))) {
        return signature.isEmpty() ? QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound)
                                   : QHttpServerResponse(QByteArray("application/octet-stream"), signature);
      }
      return QHttpServerResponse(QByteArray("application/octet-stream"), package);
    });
    port = server.listen(QHostAddress::LocalHost, 0);
    qputenv("ZEMBRA_UPDATE_URL", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
  }
  QString installer() const { return QStringLiteral("http://127.0.0.1:%1/pkg/zembra-downloader_2.0.0_amd64.deb").arg(port); }
  QHttpServer server;
  quint16 port = 0;
  QByteArray manifest;
  QHttpServerResponse::StatusCode manifestStatus = QHttpServerResponse::StatusCode::Ok;
  QByteArray package = QByteArray(300000, 'p');
  QByteArray signature;
  QList<QUrl> manifestRequests;
  QByteArray cacheControl;
};

}  // namespace

class TestUpdateCheck : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  std::shared_ptr<test::FakePackageInfo> m_pkg = std::make_shared<test::FakePackageInfo>();
  std::shared_ptr<FakeOpener> m_opener;
  std::shared_ptr<FakeDialogs> m_dialogs;
  // One server for the whole run: QHttpServer 6.4 crashes when destroyed
  // while a client's keep-alive connection is still open.
  std::unique_ptr<UpdateServer> m_server;

 private Q_SLOTS:
  void initTestCase() {
    m_server = std::make_unique<UpdateServer>();
    auto& plugins = platform::PluginRegistry::instance();
    plugins.registerPlugin(m_pkg);
    plugins.registerPlugin(std::make_shared<test::FakeFolderPaths>(m_dir.path()));
  }
  void init() {
    m_opener = std::make_shared<FakeOpener>();
    platform::PluginRegistry::instance().registerPlugin(m_opener);
    m_dialogs = std::make_shared<FakeDialogs>();
    setDialogs(m_dialogs);
    globals().currentVersion = SemVer{1, 0, 0, {}, {}};
    m_pkg->info.version = QStringLiteral("1.9.9");
    m_server->manifest.clear();
    m_server->manifestStatus = QHttpServerResponse::StatusCode::Ok;
    m_server->package = QByteArray(300000, 'p');
    m_server->signature.clear();
    m_server->manifestRequests.clear();
    m_server->cacheControl.clear();
  }

  void manifest_data() {
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("logLine");
    const QByteArray inst = "\"installer\":\"http://x/pkg/a.deb\"";
    QTest::newRow("newer") << "1.9.9" << "{\"version\":\"2.0.0\"," + inst + "}" << 200 << true
                           << "New version found, asking user for update";
    QTest::newRow("same") << "2.0.0" << "{\"version\":\"2.0.0\"," + inst + "}" << 200 << false
                          << "Current version up to date, starting...";
    QTest::newRow("beta of next") << "1.9.9" << "{\"version\":\"2.0.0-beta\"," + inst + "}" << 200 << true
                                  << "Online version found, v2.0.0-beta. Installed version : v1.9.9.";
    QTest::newRow("minor numeric") << "1.9.0" << "{\"version\":\"1.10.0\"," + inst + "}" << 200 << true << "";
    QTest::newRow("short form") << "2.0.0" << "{\"version\":\"2\"," + inst + "}" << 200 << false << "";
    QTest::newRow("no installer") << "1.0.0" << QByteArray("{\"version\":\"2.0.0\"}") << 200 << false << "\"installer\" must be a text, found missing";
    QTest::newRow("bad version") << "1.0.0" << "{\"version\":\"two\"," + inst + "}" << 200 << false << "not a version";
    QTest::newRow("not json") << "1.0.0" << QByteArray("<html>") << 200 << false << "parse error";
    QTest::newRow("not found") << "1.0.0" << QByteArray() << 404 << false << "Unable to download updates.json.";
  }
  void manifest() {
    QFETCH(QString, installed);
    QFETCH(QByteArray, manifest);
    QFETCH(int, status);
    QFETCH(bool, offered);
    QFETCH(QString, logLine);
    UpdateServer& server = *m_server;
    server.manifest = manifest;
    server.manifestStatus = static_cast<QHttpServerResponse::StatusCode>(status);
    m_pkg->info.version = installed;
    Registry registry;
    SplashController splash(registry);
    test::LogCapture logs;
    test::runTask(splash.checkUpdates());
    QCOMPARE(m_dialogs->updateOffers, offered ? 1 : 0);
    if (!logLine.isEmpty()) QVERIFY2(!logs.withMessage(logLine).isEmpty(), qPrintable(logLine));
    QCOMPARE(server.cacheControl, QByteArray("no-cache"));
    QVERIFY(!server.manifestRequests.first().query().isEmpty());  // no cache can answer
  }

  void installOnlyASignedPackage_data() {
    QTest::addColumn<int>("signatureKind");  // 0 valid, 1 other key, 2 tampered package, 3 missing, 4 no key set
    QTest::addColumn<bool>("opened");
    QTest::newRow("valid") << 0 << true;
    QTest::newRow("signed by another key") << 1 << false;
    QTest::newRow("package changed after signing") << 2 << false;
    QTest::newRow("signature missing") << 3 << false;
    QTest::newRow("no key configured") << 4 << false;
  }
  void installOnlyASignedPackage() {
    QFETCH(int, signatureKind);
    QFETCH(bool, opened);
    KeyPair publisher;
    KeyPair stranger;
    UpdateServer& server = *m_server;
    server.manifest = "{\"version\":\"2.0.0\",\"installer\":\"" + server.installer().toUtf8() + "\"}";
    server.signature = (signatureKind == 1 ? stranger : publisher).sign(server.package);
    if (signatureKind == 2) server.package[100] = 'X';
    if (signatureKind == 3) server.signature.clear();
    qputenv("ZEMBRA_UPDATE_PUBLIC_KEY", signatureKind == 4 ? QByteArray() : publisher.publicPem().toUtf8());
    m_dialogs->accept = true;
    Registry registry;
    SplashController splash(registry);
    QList<int> exits;
    splash.exitApplication = [&](int status) { exits << status; };
    test::LogCapture logs;
    test::runTask(splash.checkUpdates());
    const QString path = m_dir.filePath(QStringLiteral("tmp/downloader_update.deb"));
    if (opened) {
      QCOMPARE(m_opener->opened, QStringList{path});
      QCOMPARE(exits, QList<int>{0});
      QVERIFY(!logs.withMessage(QStringLiteral("Starting update package")).isEmpty());
    } else {
      QVERIFY(m_opener->opened.isEmpty());
      QVERIFY(exits.isEmpty());
      QVERIFY(!QFile::exists(path));
      QCOMPARE(logs.withMessage(QStringLiteral("Update package rejected")).size(), 1);
    }
    qunsetenv("ZEMBRA_UPDATE_PUBLIC_KEY");
  }

  // Addresses that fail at once, a refused port, an unknown host: the check
  // logs why, offers nothing, and the process goes on downloading.
  void unusableUpdateAddress_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("logged");
    const int severe = int(Level::severe);
    QTest::newRow("empty: the check is off") << "" << int(Level::fine) << "No update address is set";
    QTest::newRow("unknown scheme") << "ftp://x" << severe << "Protocol \"ftp\" is unknown";
    QTest::newRow("malformed") << "notaurl" << severe << "Protocol \"\" is unknown";
    QTest::newRow("refused port") << "http://127.0.0.1:9" << severe << "Connection refused";
    QTest::newRow("unknown host") << "http://zembra-test.invalid" << severe << "zembra-test.invalid not found";
  }
  void unusableUpdateAddress() {
    QFETCH(QString, origin);
    QFETCH(int, level);
    QFETCH(QString, logged);
    const QByteArray serverOrigin = qgetenv("ZEMBRA_UPDATE_URL");
    qputenv("ZEMBRA_UPDATE_URL", origin.toUtf8());
    Registry registry;
    SplashController splash(registry);
    test::LogCapture logs;
    test::runTask(splash.checkUpdates());
    qputenv("ZEMBRA_UPDATE_URL", serverOrigin);
    QCOMPARE(m_dialogs->updateOffers, 0);
    const auto lines = logs.withMessage(logged);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(int(lines.first().level), level);
    QVERIFY(test::realDownloadCompletes());
  }

  // The controller goes away (its route was removed) while the package is on
  // its way: the install stops there, opens nothing and leaves no file.
  void controllerDestroyedWhileInstalling() {
    KeyPair publisher;
    m_server->signature = publisher.sign(m_server->package);
    qputenv("ZEMBRA_UPDATE_PUBLIC_KEY", publisher.publicPem().toUtf8());
    Registry registry;
    auto splash = std::make_unique<SplashController>(registry);
    QList<int> exits;
    splash->exitApplication = [&](int status) { exits << status; };
    auto install = splash->installUpdate(m_server->installer());
    splash.reset();
    test::runTask(std::move(install));
    qunsetenv("ZEMBRA_UPDATE_PUBLIC_KEY");
    QVERIFY(m_opener->opened.isEmpty());
    QVERIFY(exits.isEmpty());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("tmp/downloader_update.deb"))));
  }

  void appVersionFallsBackTo100() {
    m_pkg->info.version = QStringLiteral("not-a-version");
    Registry registry;
    SplashController splash(registry);
    test::LogCapture logs;
    const SemVer v = test::runTask(splash.getAppVersion());
    QCOMPARE(v.toString(), QStringLiteral("1.0.0"));
    QCOMPARE(logs.withMessage(QStringLiteral("Error getting app version: ")).size(), 1);
  }

  // The whole sequence: start-up service, update check, user agent, home.
  void sequenceEndsAtHomeOrWith69() {
    UpdateServer& server = *m_server;
    server.manifestStatus = QHttpServerResponse::StatusCode::NotFound;
    Registry registry;
    registry.lazyPut<StartupService, FakeStartup>();
    for (const bool ok : {true, false}) {
      FakeStartup::result = ok;
      SplashController splash(registry);
      bool home = false;
      QList<int> exits;
      splash.goHome = [&] { home = true; };
      splash.exitApplication = [&](int status) { exits << status; };
      globals().userAgent.reset();
      test::runTask(splash.startupCheck());
      QCOMPARE(home, ok);
      QCOMPARE(splash.isRunning(), !ok);
      QCOMPARE(exits, ok ? QList<int>{} : QList<int>{69});
      QCOMPARE(m_dialogs->connectionErrors, ok ? 0 : 1);
      if (ok) QCOMPARE(*globals().userAgent, QStringLiteral("ZembraDownloader/1.9.9 (linux, Debian GNU/Linux 12 (bookworm))"));
    }
  }
};

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
