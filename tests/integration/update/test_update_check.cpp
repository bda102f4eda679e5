/*
 * Drives the update check against a local HTTP server, from the manifest through the offer to the
 * opening of the package, and then the splash sequence it runs beside. A key pair made for the run
 * signs the manifests; the checking code gets the public half and the server's address through
 * environment variables. Fakes record the dialogs shown and the packages opened, so nothing
 * reaches a real desktop. The server and the key last for the whole run, while init() resets their
 * changeable state and the fakes before each test and each data row.
 */
#include "core/globals.h"
#include "core/registry.h"
#include "core/ui/dialogs.h"
#include "core/update/update_signature.h"
#include "platform/url_opener.h"
#include "services/startup/startup_service.h"
#include "services/update/update_check.h"
#include "views/splash/splash_controller.h"

#include "core/network/http.h"
#include "coro_test.h"
#include "fake_plugins.h"
#include "hung_server.h"
#include "log_capture.h"
#include "real_download.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <sys/stat.h>

#include <cstdio>

using namespace zd;

namespace {

// Makes a new Ed25519 key for each object, so two objects never stand for the same signer. The
// OpenSSL objects are released by the free functions given to the unique_ptrs.
struct KeyPair {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
                                                          EVP_PKEY_free};
  QString publicPem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), key.get());
    char* data = nullptr;
    // This gives a pointer into the BIO's own buffer, which has no terminating zero. The text is
    // therefore copied by length, while the BIO still exists.
    const long n = BIO_get_mem_data(bio.get(), &data);
    return QString::fromLatin1(data, n);
  }
  QByteArray sign(const QByteArray& message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 does its own hashing, so the digest argument must be null and the message is signed
    // in a single call.
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
    // An Ed25519 signature has 64 bytes. On input this is the room in the buffer, and the call
    // sets it to the length written.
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
    // Keeps the local path, so that a test can look at the very file that would have been handed
    // to the desktop.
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
    // Counts the offer whether or not it is accepted. With accept set, the installation is awaited
    // inside the dialog, so checkUpdates() returns to the test only after it has ended.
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
  // Static because the registry builds the object itself on first use, and the test has no
  // instance to set it on. The value stays until a test sets it again.
  static inline bool result = true;
};

// The update server: the manifest and the package.
struct UpdateServer {
  // The handlers read the members at each request, so a test can change the manifest, the status
  // or the package without restarting the server.
  UpdateServer() {
    server.route(QStringLiteral("/downloader/updates/check/linux/updates.json"),
                 [this](const QHttpServerRequest& request) {
                   manifestRequests << request.url();
                   cacheControl = request.value("Cache-Control");
                   return QHttpServerResponse(manifest, manifestStatus);
                 });
    server.route(QStringLiteral("/pkg/<arg>"), [this](const QString&) {
      return QHttpServerResponse(QByteArray("application/octet-stream"), package);
    });
    // Port 0 lets the system pick a free one. The address can only be published after listen() has
    // returned the real number.
    port = server.listen(QHostAddress::LocalHost, 0);
    qputenv("ZEMBRA_UPDATE_URL", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
  }
  QString installer() const {
    return QStringLiteral("http://127.0.0.1:%1/pkg/zembra-downloader_2.0.0_amd64.deb").arg(port);
  }
  QHttpServer server;
  quint16 port = 0;
  QByteArray manifest;
  QHttpServerResponse::StatusCode manifestStatus = QHttpServerResponse::StatusCode::Ok;
  // The size matters to the tests: the row with one byte cut off expects 299999 and 300000 in its
  // message.
  QByteArray package = QByteArray(300000, 'p');
  QList<QUrl> manifestRequests;
  QByteArray cacheControl;
};

// A manifest as scripts/sign-update writes it: the signature covers the
// version together with the package's size and SHA-256. signedVersion: the
// version that was signed, when the manifest is to claim another one.
QByteArray signedManifest(const KeyPair& key, const QString& version, const QString& installer,
                          const QByteArray& package, const QString& signedVersion = {}) {
  // The signature covers a fixed text with version, size and hash, in which each line break
  // counts. The installer address is not part of it. With version 2.0.0 and signedVersion 1.5.0
  // the manifest claims 2.0.0 over a text that says 1.5.0, so verification must fail.
  const QByteArray sha = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
  const QByteArray statement = "zembra-downloader update\nversion " +
                               (signedVersion.isEmpty() ? version : signedVersion).toUtf8() + "\nsize " +
                               QByteArray::number(package.size()) + "\nsha256 " + sha + "\n";
  // The JSON is put together by hand without escaping, so the version and the address must not
  // contain quotes or backslashes.
  return "{\"version\":\"" + version.toUtf8() + "\",\"installer\":\"" + installer.toUtf8() +
         "\",\"size\":" + QByteArray::number(package.size()) + ",\"sha256\":\"" + sha + "\",\"signature\":\"" +
         key.sign(statement).toBase64() + "\"}";
}

// Every file and folder under the folder.
QStringList entriesUnder(const QString& folder) {
  // Hidden entries are included, so that a leftover with a leading dot is seen too. A folder that
  // does not exist gives an empty list, which the tests accept as nothing left behind.
  QStringList entries;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) entries << it.next();
  return entries;
}

}  // namespace

class TestUpdateCheck : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  // Registered once for the run and then changed in place: a test sets info.version to choose the
  // installed version.
  std::shared_ptr<test::FakePackageInfo> m_pkg = std::make_shared<test::FakePackageInfo>();
  std::shared_ptr<FakeOpener> m_opener;
  std::shared_ptr<FakeDialogs> m_dialogs;
  Globals m_globals;
  // One server for the whole run: QHttpServer 6.4 crashes when destroyed
  // while a client's keep-alive connection is still open.
  std::unique_ptr<UpdateServer> m_server;
  KeyPair m_publisher;

  QString temporaryFolder() const { return m_dir.filePath(QStringLiteral("tmp")); }
  // The offer for the server's package as the publisher signed it.
  UpdateOffer offerFor(const QString& version) {
    // The offer is read from a signed manifest instead of being filled in by hand. Its size and
    // hash belong to the server's package at the moment of the call, so a later change of the
    // package no longer fits the offer.
    const Json manifest = parseJson(signedManifest(m_publisher, version, m_server->installer(), m_server->package));
    UpdateOffer offer = readUpdateManifest(manifest);
    readUpdateSignature(manifest, offer);
    return offer;
  }

 private Q_SLOTS:
  void initTestCase() {
    m_server = std::make_unique<UpdateServer>();
    // The public key has to be in the environment before a signature is verified, and the rows
    // signed by m_publisher rely on it.
    qputenv("ZEMBRA_UPDATE_PUBLIC_KEY", m_publisher.publicPem().toUtf8());
    auto& plugins = platform::PluginRegistry::instance();
    plugins.registerPlugin(m_pkg);
    plugins.registerPlugin(std::make_shared<test::FakeFolderPaths>(m_dir.path()));
  }
  void init() {
    // A new opener takes the registered place for each row, so its list of opened files starts
    // empty.
    m_opener = std::make_shared<FakeOpener>();
    platform::PluginRegistry::instance().registerPlugin(m_opener);
    m_dialogs = std::make_shared<FakeDialogs>();
    m_globals = Globals{};
    m_pkg->info.version = QStringLiteral("1.9.9");
    m_server->manifest.clear();
    m_server->manifestStatus = QHttpServerResponse::StatusCode::Ok;
    m_server->package = QByteArray(300000, 'p');
    // The manifest test looks at the first request in the list, which must be its own and not one
    // of an earlier row.
    m_server->manifestRequests.clear();
    m_server->cacheControl.clear();
  }

  void manifest_data() {
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("logLine");
    const QString inst = QStringLiteral("http://x/pkg/a.deb");
    const QByteArray package(1000, 'a');
    // The rows share one package and one address. Nothing is downloaded in them, because the
    // dialog fake declines the offer.
    const auto sign = [&](const QString& version, const QString& signedVersion = {}) {
      return signedManifest(m_publisher, version, inst, package, signedVersion);
    };
    KeyPair stranger;
    QTest::newRow("newer") << "1.9.9" << sign("2.0.0") << 200 << true << "New version found, asking user for update";
    QTest::newRow("same") << "2.0.0" << sign("2.0.0") << 200 << false << "Current version up to date, starting...";
    // A pre-release of 2.0.0 ranks below 2.0.0 itself but above 1.9.9, so it is offered.
    QTest::newRow("beta of next") << "1.9.9" << sign("2.0.0-beta") << 200 << true
                                  << "Online version found, v2.0.0-beta. Installed version : v1.9.9.";
    // The parts are compared as numbers: 10 is more than 9, although as text 1.10.0 would sort
    // before 1.9.0. An empty log line means that the row does not check the log.
    QTest::newRow("minor numeric") << "1.9.0" << sign("1.10.0") << 200 << true << "";
    // The missing parts count as zero, so "2" equals the installed 2.0.0 and is no update.
    QTest::newRow("short form") << "2.0.0" << sign("2") << 200 << false << "";
    // An older package, genuinely signed, is refused: as it is, and under a
    // newer number that its signature does not cover.
    QTest::newRow("older signed package")
        << "1.9.9" << sign("1.5.0") << 200 << false << "Current version up to date, starting...";
    QTest::newRow("older package as newer") << "1.9.9" << sign("2.0.0", "1.5.0") << 200 << false
                                            << "Update manifest rejected: the manifest signature does not match";
    QTest::newRow("signed by another key")
        << "1.9.9" << signedManifest(stranger, "2.0.0", inst, package) << 200 << false
        << "Update manifest rejected: the manifest signature does not match";
    // The size is the first of the signed fields to be reported missing, and without them no offer
    // is made, however new the version.
    QTest::newRow("unsigned") << "1.9.9"
                              << "{\"version\":\"2.0.0\",\"installer\":\"" + inst.toUtf8() + "\"}" << 200 << false
                              << "Update manifest rejected: The update manifest: \"size\"";
    QTest::newRow("no installer") << "1.0.0" << QByteArray("{\"version\":\"2.0.0\"}") << 200 << false
                                  << "\"installer\" must be a text, found missing";
    QTest::newRow("bad version") << "1.0.0"
                                 << "{\"version\":\"two\",\"installer\":\"" + inst.toUtf8() + "\"}" << 200 << false
                                 << "not a version";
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
    UpdateCheck check(m_globals, *m_dialogs);
    test::LogCapture logs;
    test::runTask(check.checkUpdates());
    QCOMPARE(m_dialogs->updateOffers, offered ? 1 : 0);
    if (!logLine.isEmpty()) QVERIFY2(!logs.withMessage(logLine).isEmpty(), qPrintable(logLine));
    // The header and the query string work together: the header asks caches to check again, and
    // the query makes the address differ from the plain one.
    QCOMPARE(server.cacheControl, QByteArray("no-cache"));
    QVERIFY(!server.manifestRequests.first().query().isEmpty());  // no cache can answer
  }

  // The package is fetched into a private folder and opened only when it is
  // the one the manifest's signature covers.
  void installOnlyTheSignedPackage_data() {
    QTest::addColumn<QString>("served");  // what the server sends instead of the signed package
    QTest::addColumn<QString>("rejection");
    QTest::newRow("signed package") << QString() << QString();
    QTest::newRow("changed after signing") << "changed"
                                           << "the package is not the signed one";
    QTest::newRow("longer") << "longer"
                            << "the package is larger than its signed size";
    QTest::newRow("shorter") << "shorter"
                             << "the package has 299999 bytes, its signature says 300000";
  }
  void installOnlyTheSignedPackage() {
    QFETCH(QString, served);
    QFETCH(QString, rejection);
    UpdateServer& server = *m_server;
    // Copied before the rows below alter what the server sends; the manifest is signed for this
    // copy.
    const QByteArray signedPackage = server.package;
    server.manifest = signedManifest(m_publisher, QStringLiteral("2.0.0"), server.installer(), signedPackage);
    // The length stays the same, so only the hash can reveal this change. The other two rows
    // differ by one byte in length, 300001 or 299999, and are told apart by size.
    if (served == QLatin1String("changed")) server.package[100] = 'X';
    if (served == QLatin1String("longer")) server.package.append('p');
    if (served == QLatin1String("shorter")) server.package.chop(1);
    // Someone else's file under the fixed name of earlier versions: neither
    // followed nor opened.
    QVERIFY(QDir().mkpath(temporaryFolder()));
    const QString victim = m_dir.filePath(QStringLiteral("victim"));
    // Opening for writing creates the file with no content. If the download followed the planted
    // link, the size checked below would no longer be 0.
    QVERIFY(QFile(victim).open(QIODevice::WriteOnly));
    const QString planted = QDir(temporaryFolder()).filePath(QStringLiteral("downloader_update.deb"));
    QVERIFY(QFile::link(victim, planted));

    m_dialogs->accept = true;
    UpdateCheck check(m_globals, *m_dialogs);
    QList<int> exits;
    // Replaces the real exit, which would end the test program, and records the status instead.
    check.exitApplication = [&](int status) { exits << status; };
    test::LogCapture logs;
    test::runTask(check.checkUpdates());
    QCOMPARE(m_dialogs->updateOffers, 1);
    QCOMPARE(QFileInfo(victim).size(), 0);
    if (rejection.isEmpty()) {
      QCOMPARE(m_opener->opened.size(), 1);
      const QFileInfo opened(m_opener->opened.first());
      QVERIFY(opened.fileName().endsWith(QStringLiteral(".deb")));
      // Going up twice from the package must lead to the temporary folder: the package lies in a
      // folder of its own made directly under it.
      QCOMPARE(QFileInfo(opened.absolutePath()).absolutePath(), temporaryFolder());
      struct stat folder {};
      QCOMPARE(::stat(QFile::encodeName(opened.absolutePath()).constData(), &folder), 0);
      // The mask drops the file type bits; what remains must give access to the owner alone.
      QCOMPARE(folder.st_mode & 0777, 0700u);
      QFile file(opened.filePath());
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), signedPackage);
      QCOMPARE(exits, QList<int>{0});
      QVERIFY(!logs.withMessage(QStringLiteral("Starting update package")).isEmpty());
      // After a successful start the folder stays, because the opened package is still needed
      // there, so the test removes it itself.
      QVERIFY(QDir(opened.absolutePath()).removeRecursively());
    } else {
      QVERIFY(m_opener->opened.isEmpty());
      QVERIFY(exits.isEmpty());
      QCOMPARE(logs.withMessage(QStringLiteral("Update package rejected: ") + rejection).size(), 1);
      // After a rejection the private folder is gone and only the link planted above is left.
      QCOMPARE(entriesUnder(temporaryFolder()), QStringList{planted});
    }
    QVERIFY(QFile::remove(planted));
  }

  // The file is replaced between its check and its opening (here by the test
  // itself; another user cannot even enter the folder): it is not opened.
  void packageSwappedAfterTheCheckIsNotOpened() {
    UpdateServer& server = *m_server;
    UpdateCheck check(m_globals, *m_dialogs);
    QList<int> exits;
    check.exitApplication = [&](int status) { exits << status; };
    QString swapped;
    // The log record marks the moment between check and opening, so the swap needs no timing. The
    // listener leaves swapped empty unless exactly one package is found, and the check after the
    // run then fails.
    const int listener = rootLogger::addListener([&](const LogRecord& record) {
      if (record.message != QLatin1String("Update package checked")) return;
      const QStringList files = entriesUnder(temporaryFolder()).filter(QStringLiteral(".deb"));
      if (files.size() != 1) return;
      swapped = files.first();
      QFile other(swapped + QStringLiteral(".other"));
      // The same size as the package but other content, so comparing lengths would not notice the
      // swap.
      if (other.open(QIODevice::WriteOnly)) other.write(QByteArray(server.package.size(), 'e'));
      // The content must be written out before the rename puts the file in the package's place.
      other.close();
      ::rename(QFile::encodeName(other.fileName()).constData(), QFile::encodeName(swapped).constData());
    });
    test::LogCapture logs;
    test::runTask(check.installUpdate(offerFor(QStringLiteral("2.0.0"))));
    // The listener refers to local variables, so it must be gone before a failing check can leave
    // the function.
    rootLogger::removeListener(listener);
    // Without this the test could pass although no swap took place.
    QVERIFY(!swapped.isEmpty());
    QVERIFY(m_opener->opened.isEmpty());
    QVERIFY(exits.isEmpty());
    QCOMPARE(logs.withMessage(QStringLiteral("is no longer the checked package")).size(), 1);
    QCOMPARE(entriesUnder(temporaryFolder()), QStringList{});
  }

  // installUpdate itself refuses a version that is not newer, whoever calls it.
  void installRefusesAVersionNotNewer() {
    m_pkg->info.version = QStringLiteral("2.0.0");
    UpdateCheck check(m_globals, *m_dialogs);
    QList<int> exits;
    check.exitApplication = [&](int status) { exits << status; };
    test::LogCapture logs;
    // Installed and offered version are both 2.0.0: an equal version is refused just like an older
    // one, even with a valid signature.
    test::runTask(check.installUpdate(offerFor(QStringLiteral("2.0.0"))));
    QVERIFY(m_opener->opened.isEmpty());
    QVERIFY(exits.isEmpty());
    QCOMPARE(
        logs.withMessage(QStringLiteral("Update package rejected: version 2.0.0 is not newer than the installed 2.0.0"))
            .size(),
        1);
    // The version is compared before any download begins.
    QVERIFY(logs.withMessage(QStringLiteral("Downloading update package")).isEmpty());
  }

  // Addresses that fail at once, a refused port, an unknown host: the check
  // logs why, offers nothing, and the process goes on downloading.
  void unusableUpdateAddress_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("logged");
    const int severe = int(Level::severe);
    // An empty address is a setting and not an error, so it is logged at the level fine, while the
    // other rows expect severe.
    QTest::newRow("empty: the check is off") << "" << int(Level::fine) << "No update address is set";
    QTest::newRow("unknown scheme") << "ftp://x" << severe << "Protocol \"ftp\" is unknown";
    QTest::newRow("malformed") << "notaurl" << severe << "Protocol \"\" is unknown";
    QTest::newRow("refused port") << "http://127.0.0.1:9" << severe << "Connection refused";
    // The top-level domain invalid is reserved and never resolves, so this lookup fails on any
    // network.
    QTest::newRow("unknown host") << "http://zembra-test.invalid" << severe << "zembra-test.invalid not found";
  }
  void unusableUpdateAddress() {
    QFETCH(QString, origin);
    QFETCH(int, level);
    QFETCH(QString, logged);
    const QByteArray serverOrigin = qgetenv("ZEMBRA_UPDATE_URL");
    qputenv("ZEMBRA_UPDATE_URL", origin.toUtf8());
    UpdateCheck check(m_globals, *m_dialogs);
    test::LogCapture logs;
    test::runTask(check.checkUpdates());
    // Set back before the checks, because a failing one would otherwise leave the bad address to
    // the tests that follow.
    qputenv("ZEMBRA_UPDATE_URL", serverOrigin);
    QCOMPARE(m_dialogs->updateOffers, 0);
    const auto lines = logs.withMessage(logged);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(int(lines.first().level), level);
    // A real download right after the failed check shows that the failure has not disturbed the
    // rest of the process.
    QVERIFY(test::realDownloadCompletes());
  }

  // The package is downloaded only from an https or http address: any other
  // installer address, even a signed one, is refused before a folder or file
  // is made, and the failure says why.
  void installerAddressRefused_data() {
    QTest::addColumn<QString>("installer");
    QTest::addColumn<QString>("reason");
    const QString secret = m_dir.filePath(QStringLiteral("private.deb"));
    // The file exists and holds exactly the signed bytes, so size and hash would match. The kind
    // of address alone must lead to the refusal.
    QTest::newRow("local file") << QUrl::fromLocalFile(secret).toString() << "not \"file:\"";
    QTest::newRow("ftp") << "ftp://127.0.0.1/pkg/a.deb"
                         << "not \"ftp:\"";
    QTest::newRow("data") << "data:application/octet-stream;base64,AAAA"
                          << "not \"data:\"";
    QTest::newRow("relative") << "/pkg/zembra-downloader_2.0.0_amd64.deb"
                              << "the address is relative";
    QTest::newRow("empty") << ""
                           << "the address is empty";
  }
  void installerAddressRefused() {
    QFETCH(QString, installer);
    QFETCH(QString, reason);
    const QString secret = m_dir.filePath(QStringLiteral("private.deb"));
    {
      // The block closes the file, so that its content is on disk before the installation could
      // look at it.
      QFile f(secret);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(m_server->package) == m_server->package.size());
    }
    // The signed text does not contain the installer address, so the signature is valid in every
    // row and cannot be what stops the installation.
    const Json manifest = parseJson(signedManifest(m_publisher, QStringLiteral("2.0.0"), installer, m_server->package));
    UpdateOffer offer = readUpdateManifest(manifest);
    readUpdateSignature(manifest, offer);
    UpdateCheck check(m_globals, *m_dialogs);
    QList<int> exits;
    check.exitApplication = [&](int status) { exits << status; };
    QString error;
    // A refused address comes out of installUpdate() as an exception, whereas a version that is
    // not newer is only logged. A caller has to be ready for both.
    try {
      test::runTask(check.installUpdate(offer));
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    QVERIFY2(error.startsWith(QStringLiteral("the update package could not be downloaded: ")), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(m_opener->opened.isEmpty());
    QVERIFY(exits.isEmpty());
    QCOMPARE(entriesUnder(temporaryFolder()), QStringList{});
  }

  // The check goes away (the application ends) while the package is on its
  // way: the install stops there, opens nothing and leaves no file.
  void checkDestroyedWhileInstalling() {
    auto check = std::make_unique<UpdateCheck>(m_globals, *m_dialogs);
    QList<int> exits;
    check->exitApplication = [&](int status) { exits << status; };
    // The task is started and kept while its owner is destroyed on the next line. It must still
    // run to its end without touching the check again, and runTask() waits for exactly that.
    auto install = check->installUpdate(offerFor(QStringLiteral("2.0.0")));
    check.reset();
    test::runTask(std::move(install));
    QVERIFY(m_opener->opened.isEmpty());
    QVERIFY(exits.isEmpty());
    // The private folder goes in the background.
    QVERIFY(test::waitUntil([&] { return entriesUnder(temporaryFolder()).isEmpty(); }));
  }

  // A version that cannot be read does not stop the check: 1.0.0 takes its place and the error is
  // logged once.
  void appVersionFallsBackTo100() {
    m_pkg->info.version = QStringLiteral("not-a-version");
    UpdateCheck check(m_globals, *m_dialogs);
    test::LogCapture logs;
    const SemVer v = test::runTask(check.getAppVersion());
    QCOMPARE(v.toString(), QStringLiteral("1.0.0"));
    QCOMPARE(logs.withMessage(QStringLiteral("Error getting app version: ")).size(), 1);
  }

  // The whole sequence: start-up service, user agent, home. The update check
  // runs beside it: an update server that never answers, or stops in the
  // middle, holds nothing, and the check gives up on its own.
  void sequenceEndsAtHomeOrWith69_data() {
    QTest::addColumn<QString>("updateServer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("checkEnds");
    // Each kind of server is combined with both results of the start-up service, six rows in all,
    // to show that the outcome depends on the service and not on the update server.
    for (const bool ok : {true, false}) {
      const char* outcome = ok ? "home" : "69";
      QTest::addRow("%s, manifest not found", outcome) << "not found" << ok << "Unable to download updates.json.";
      QTest::addRow("%s, update server never answers", outcome)
          << "never answers" << ok << "timed out while waiting for the answer";
      QTest::addRow("%s, update server stops after the headers", outcome)
          << "headers, then silence" << ok << "timed out while waiting for the answer";
    }
  }
  void sequenceEndsAtHomeOrWith69() {
    QFETCH(QString, updateServer);
    QFETCH(bool, ok);
    QFETCH(QString, checkEnds);
    // This answer matters to the "not found" rows only; the others send the check to the hung
    // server instead.
    m_server->manifestStatus = QHttpServerResponse::StatusCode::NotFound;
    const QByteArray serverOrigin = qgetenv("ZEMBRA_UPDATE_URL");
    std::unique_ptr<test::HungServer> hung;
    if (updateServer != QLatin1String("not found")) {
      hung = std::make_unique<test::HungServer>(updateServer == QLatin1String("never answers")
                                                    ? test::HungServer::Mode::silent
                                                    : test::HungServer::Mode::headersThenStall);
      qputenv("ZEMBRA_UPDATE_URL", hung->origin().toUtf8());
    }
    // The guard also runs when a check fails or the function returns early for the 69 rows, so the
    // address and the limits never leak into later tests.
    const auto restore = qScopeGuard([&] {
      qputenv("ZEMBRA_UPDATE_URL", serverOrigin);
      http::setDefaultLimits(http::kDefaultLimits);
    });
    // Both time limits drop to one second so that the check gives up quickly; the limit on the
    // body stays as it was.
    http::setDefaultLimits({std::chrono::seconds(1), std::chrono::seconds(1), http::kDefaultLimits.maxBody});
    Registry registry;
    // The service is built on first use, while the Globals and the dialogs are objects that this
    // test class owns and that must outlive the controller.
    registry.lazyPut<StartupService, FakeStartup>();
    FakeStartup::result = ok;
    registry.putInstance<Globals>(&m_globals);
    registry.putInstance<Dialogs>(m_dialogs.get());
    SplashController splash(registry);
    bool home = false;
    QList<int> exits;
    splash.goHome = [&] { home = true; };
    splash.exitApplication = [&](int status) { exits << status; };
    test::LogCapture logs;
    QElapsedTimer clock;
    clock.start();
    test::runTask(splash.startupCheck());
    // Well within the update request's limits: nothing waited for it.
    QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(home, ok);
    // On success the splash has finished its work, while after a failure it still counts as
    // running when the exit is requested.
    QCOMPARE(splash.isRunning(), !ok);
    QCOMPARE(exits, ok ? QList<int>{} : QList<int>{69});
    QCOMPARE(m_dialogs->connectionErrors, ok ? 0 : 1);
    if (!ok) {
      // When the start-up service fails, no update check may be left behind, so the rest of the
      // test does not apply.
      QVERIFY(!splash.updateCheck());
      return;
    }
    // The version in the user agent is the one that init() gave to the package info.
    QCOMPARE(*m_globals.userAgent, QStringLiteral("ZembraDownloader/1.9.9 (linux, Debian GNU/Linux 12 (bookworm))"));
    // The check finishes (or gives up) beside, and goes.
    QPointer<UpdateCheck> check = splash.updateCheck();
    QVERIFY(test::waitUntil([&] { return check.isNull(); }, std::chrono::seconds(5)));
    QCOMPARE(logs.withMessage(checkEnds).size(), 1);
    QCOMPARE(m_dialogs->updateOffers, 0);
    // A single connection shows that the check does not try again after the timeout.
    if (hung) QCOMPARE(hung->connectionsSeen(), 1);
  }

  // An offer found after the home screen came still reaches the user.
  void offerComesAfterHome() {
    UpdateServer& server = *m_server;
    server.manifest = signedManifest(m_publisher, QStringLiteral("2.0.0"), server.installer(), server.package);
    Registry registry;
    registry.lazyPut<StartupService, FakeStartup>();
    FakeStartup::result = true;
    registry.putInstance<Globals>(&m_globals);
    registry.putInstance<Dialogs>(m_dialogs.get());
    SplashController splash(registry);
    bool home = false;
    splash.goHome = [&] { home = true; };
    test::runTask(splash.startupCheck());
    QVERIFY(home);
    // The check needs further turns of the event loop to get its answer, so there is no offer yet
    // at this point; the wait below supplies them.
    QCOMPARE(m_dialogs->updateOffers, 0);
    QVERIFY(test::waitUntil([&] { return m_dialogs->updateOffers == 1; }));
  }
};

// The dialogs and the opener are fakes, so an application object without a display is enough.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
