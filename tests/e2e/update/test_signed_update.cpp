// The update check against the demo store offering a newer version: the
// manifest signed by scripts/sign-update (with a key pair made here) is
// checked against the build's public key, the package is downloaded and
// checked against the signed size and SHA-256, and handed to the URL opener;
// a changed package or signature, or an older version, is refused.
#include "common/qt_plugins.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/logger.h"
#include "core/semver.h"
#include "core/ui/terminal_dialogs.h"
#include "platform/plugin_registry.h"
#include "platform/url_opener.h"
#include "services/update/update_check.h"

#include "coro_test.h"
#include "file_server.h"
#include "log_capture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>

using namespace zd;

namespace {

// Records what it is asked to open, and the file's bytes at that moment.
class RecordingOpener : public platform::UrlOpener {
 public:
  // The bytes stay empty when the file can't be read, so the later comparison with the package
  // fails instead of passing unnoticed.
  bool openUrl(const QUrl& url) override {
    QFile file(url.toLocalFile());
    opened << url.toLocalFile();
    if (file.open(QIODevice::ReadOnly)) openedBytes = file.readAll();
    return true;
  }
  bool openFolder(const QString&) override { return true; }
  QStringList opened;
  QByteArray openedBytes;
};

// The user presses OK in the update dialog.
class AcceptingDialogs : public TerminalDialogs {
 public:
  // Awaiting the install here means the dialog's task ends only once the install has, so a caller
  // that awaits the dialog also waits for the install.
  QCoro::Task<> showUpdateDialog(std::function<QCoro::Task<>()> install) override {
    ++offers;
    co_await install();
  }
  int offers = 0;
};

// Blocks for up to 30 seconds and gives the program's standard output. A failed start, a timeout,
// a crash or a non-zero exit code gives nothing. Success without output is still a set optional
// holding empty bytes, so QVERIFY(run(...)) checks success alone.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(' ')),
             p.readAllStandardError().constData());
    return std::nullopt;
  }
  return p.readAllStandardOutput();
}

// A failing check in here marks the test as failed but returns only from this helper; the caller
// carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), bytes.size());
}

}  // namespace

class TestSignedUpdate : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  QString m_package;
  QString m_key;
  QString m_scripts;
  // The package and manifest as first signed. They stay unchanged after initTestCase, and each row
  // starts from copies of them.
  QByteArray m_packageBytes;
  QByteArray m_manifest;
  QProcess m_store;
  std::shared_ptr<RecordingOpener> m_opener;
  std::shared_ptr<AcceptingDialogs> m_dialogs;
  Globals m_globals;

  QString temporaryFolder() const { return m_dir.filePath(QStringLiteral("tmp")); }

 private Q_SLOTS:
  void initTestCase() {
    m_scripts = qEnvironmentVariable("ZD_SOURCE_DIR") + QStringLiteral("/scripts");
    m_key = m_dir.filePath(QStringLiteral("update-key.pem"));
    QVERIFY(run(QStringLiteral("openssl"), {"genpkey", "-algorithm", "ed25519", "-out", m_key}));
    // A failed script becomes an empty key, which the next check catches. Trimming drops the line
    // end of the script's output.
    const QByteArray publicKey =
        run(m_scripts + QStringLiteral("/sign-update"), {QStringLiteral("--public-key"), m_key}).value_or("").trimmed();
    QVERIFY(!publicKey.isEmpty());
    qputenv("ZEMBRA_UPDATE_PUBLIC_KEY", publicKey);

    m_package = m_dir.filePath(QStringLiteral("zembra-downloader_update.deb"));
    // 409600 bytes, so the byte at 200000 that update() changes lies well inside.
    m_packageBytes = test::FileServer::makeContent(400 * 1024);
    writeFile(m_package, m_packageBytes);
    QVERIFY(run(m_scripts + QStringLiteral("/sign-update"), {m_key, m_package, nextVersion()}));
    QFile manifest(m_package + QStringLiteral(".manifest.json"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    m_manifest = manifest.readAll();
    // update() searches for this same text to find the signature it alters, so its form is settled
    // here.
    QVERIFY(m_manifest.contains("\"signature\":\""));

    // The store makes its sample catalogue on its first start (ffmpeg).
    m_store.start(qEnvironmentVariable("ZD_TEST_BINARY_DIR") + QStringLiteral("/bin/zembra-demo-store"),
                  {QStringLiteral("--offer-update"), m_package});
    QByteArray out;
    // Output is gathered over many reads because the awaited line can arrive in pieces. The wait
    // also ends when the store exits, so the next check tells the two outcomes apart.
    QVERIFY2(test::waitUntil(
                 [&] {
                   out += m_store.readAllStandardOutput();
                   return out.contains("Update offered") || m_store.state() == QProcess::NotRunning;
                 },
                 std::chrono::seconds(240)),
             m_store.readAllStandardError().constData());
    QVERIFY2(out.contains("Update offered"), m_store.readAllStandardError().constData());
    // 18 is the length of "ZEMBRA_UPDATE_URL=", so what is kept runs from just after the equals
    // sign to the end of that line.
    const QByteArray origin = out.mid(out.indexOf("ZEMBRA_UPDATE_URL=") + 18).split('\n').first();
    qputenv("ZEMBRA_UPDATE_URL", origin);

    // The real package information and folders; the download lands in a
    // temporary folder of this test.
    QVERIFY(QDir().mkpath(temporaryFolder()));
    qputenv("TMPDIR", temporaryFolder().toUtf8());
    auto& plugins = platform::PluginRegistry::instance();
    plugins.registerPlugin(std::make_shared<host::QtPackageInfo>());
    plugins.registerPlugin(std::make_shared<host::QtFolderPaths>());
  }
  void cleanupTestCase() {
    m_store.terminate();
    m_store.waitForFinished(5000);
  }
  // Runs before every data row, so the opened files and the offer count start from nothing each
  // time.
  void init() {
    m_opener = std::make_shared<RecordingOpener>();
    platform::PluginRegistry::instance().registerPlugin(m_opener);
    m_dialogs = std::make_shared<AcceptingDialogs>();
  }

  void update_data() {
    QTest::addColumn<QString>("changed");  // what is changed after signing
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("severe");  // the refusal, empty when the package is opened
    QTest::newRow("signed package") << QString() << true << QString();
    QTest::newRow("package changed") << QStringLiteral("package") << true
                                     << QStringLiteral("Update package rejected: the package is not the signed one");
    QTest::newRow("signature changed") << QStringLiteral("signature") << false
                                       << QStringLiteral(
                                              "Update manifest rejected: the manifest signature does not match");
    // The manifest of this row carries the installed version itself, so an equal version must be
    // passed over without an offer or a severe message.
    QTest::newRow("older version") << QStringLiteral("version") << false << QString();
  }
  void update() {
    QFETCH(QString, changed);
    QFETCH(bool, offered);
    QFETCH(QString, severe);
    QByteArray package = m_packageBytes;
    QByteArray manifest = m_manifest;
    // Flipping one bit keeps the size the same, so only the hash can show the change. The manifest
    // is untouched, which is why the update is still offered.
    if (changed == QStringLiteral("package")) package[200000] = char(package[200000] ^ 0x01);
    if (changed == QStringLiteral("signature")) {
      // The searched text is 13 characters long, so 16 past its start is the fourth character of
      // the signature. With the text at 100, the value starts at 113 and 116 is changed. Choosing
      // between A and B makes sure the character differs.
      const int at = manifest.indexOf("\"signature\":\"") + 16;
      manifest[at] = manifest[at] == 'A' ? 'B' : 'A';
    }
    // Both files are written anew for every row, so a change made by an earlier row doesn't carry
    // over.
    writeFile(m_package, package);
    writeFile(m_package + QStringLiteral(".manifest.json"), manifest);
    if (changed == QStringLiteral("version")) {
      // Genuinely signed, for the version that is installed.
      QVERIFY(run(m_scripts + QStringLiteral("/sign-update"), {m_key, m_package, config::appVersion()}));
    }

    UpdateCheck check(m_globals, *m_dialogs);
    QList<int> exits;
    // Records the status instead of ending the process, which would stop the remaining rows.
    check.exitApplication = [&](int status) { exits << status; };
    test::LogCapture logs;
    test::runTask(check.checkUpdates(), std::chrono::seconds(60));

    const QString published = changed == QStringLiteral("version") ? config::appVersion() : nextVersion();
    // This message is expected in every row, even the one whose signature is refused.
    QVERIFY(!logs.withMessage(QStringLiteral("Online version found, v%1. Installed version : v%2.")
                                  .arg(published, config::appVersion()))
                 .isEmpty());
    QCOMPARE(m_dialogs->offers, offered ? 1 : 0);
    if (offered && severe.isEmpty()) {
      QCOMPARE(m_opener->opened.size(), 1);
      // In a folder of its own inside the temporary folder.
      const QString folder = QFileInfo(m_opener->opened.first()).absolutePath();
      QCOMPARE(QFileInfo(folder).absolutePath(), temporaryFolder());
      struct stat st {};
      QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
      // Only the owner may read, write or enter the folder.
      QCOMPARE(st.st_mode & 0777, 0700u);
      QVERIFY(m_opener->openedBytes == m_packageBytes);
      QCOMPARE(exits, QList<int>{0});
      QVERIFY(logs.atLevel(Level::severe).isEmpty());
      // The refused rows require an empty temporary folder, so the accepted download must be
      // cleared away.
      QVERIFY(QDir(folder).removeRecursively());
    } else {
      QVERIFY(m_opener->opened.isEmpty());
      QVERIFY(exits.isEmpty());
      const auto refusals = logs.atLevel(Level::severe);
      QCOMPARE(refusals.size(), severe.isEmpty() ? 0 : 1);
      if (!severe.isEmpty())
        QVERIFY2(refusals.first().message.startsWith(severe), qPrintable(refusals.first().message));
      // A refused download is not left behind.
      QCOMPARE(QDir(temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }
  }

 private:
  // Raises the patch number and drops the suffixes: 1.2.3-beta+5 becomes 1.2.4. The installed
  // version must parse, as the result is used unchecked.
  static QString nextVersion() {
    SemVer next = *SemVer::parse(config::appVersion());
    ++next.patch;
    next.preRelease.clear();
    next.build.clear();
    return next.toString();
  }
};

QTEST_GUILESS_MAIN(TestSignedUpdate)
#include "test_signed_update.moc"
