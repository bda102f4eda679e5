#include "linux/linux_plugins.h"
#include "linux/single_instance.h"

#include "core/globals.h"
#include "core/key_value_store.h"
#include "core/logger.h"
#include "main.h"
#include "platform/plugin_registry.h"

#include "coro_test.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickView>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;

namespace {

// Environment of a separate profile: its own HOME and data folder.
QProcessEnvironment profileEnv(const QString& home) {
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ZEMBRA_ERROR_DSN"), QString());
  env.insert(QStringLiteral("ZEMBRA_ANALYTICS_TOKEN"), QString());
  return env;
}

QString logOf(const QString& home) {
  QFile f(home + QStringLiteral("/data/Zembra/Zembra Downloader/logs.txt"));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Program {
  explicit Program(const QString& home) { process.setProcessEnvironment(profileEnv(home)); }
  ~Program() {
    if (process.state() != QProcess::NotRunning) {
      process.terminate();
      if (!process.waitForFinished(5000)) process.kill();
      process.waitForFinished();
    }
  }
  void start(const QStringList& args) { process.start(QStringLiteral(HOST_PROGRAM), args); }
  QProcess process;
};

// Runs a second start and returns its exit code (-1 when it did not end in time).
int secondStart(const QString& home, const QStringList& args) {
  Program second(home);
  second.start(args);
  if (!second.process.waitForFinished(8000)) return -1;
  return second.process.exitStatus() == QProcess::NormalExit ? second.process.exitCode() : -2;
}

}  // namespace

class TestHost : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    // The same names as the program, so that folders and the instance socket match.
    QCoreApplication::setOrganizationName(QStringLiteral("Zembra"));
    QCoreApplication::setApplicationName(QStringLiteral("Zembra Downloader"));
  }

  void registersTheTwelvePluginsInOrder() {
    QWindow window;
    host::registerLinuxPlugins(&window, nullptr);
    const auto order = platform::PluginRegistry::instance().registrationOrder();
    QCOMPARE(order.size(), 13);
    for (int i = 0; i < 12; ++i) QCOMPARE(static_cast<int>(order[i]), i + 1);
    QCOMPARE(order[12], platform::PluginKind::launchAtLogin);
    platform::PluginRegistry::instance().clear();
  }

  // main() prepares everything in order: log, store, token, window.
  void mainPreparesLogStoreTokenAndWindow() {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    QQuickView view;
    view.resize(800, 600);
    view.setFlags(view.flags() | Qt::FramelessWindowHint);  // as the program makes it
    host::registerLinuxPlugins(&view, nullptr);
    bool ran = false;
    test::runTask(zd::main({QStringLiteral("zmb:abc123"), QStringLiteral("zmb:ignored")}, &view, [&] { ran = true; }));
    QVERIFY(ran);
    QCOMPARE(globals().token, std::optional<QString>(QStringLiteral("abc123")));
    QCOMPARE(globals().appSupportPath, home.filePath(QStringLiteral("data/Zembra/Zembra Downloader")));
    QVERIFY(KeyValueStore::app());
    QCOMPARE(view.minimumSize(), QSize(1200, 800));
    QVERIFY(view.width() >= 1200 && view.height() >= 800);
    QVERIFY(view.isVisible());
    const QRect area = view.screen()->availableGeometry();
    QVERIFY2(qAbs(view.frameGeometry().center().x() - area.center().x()) <= 1 &&
                 qAbs(view.frameGeometry().center().y() - area.center().y()) <= 1,
             qPrintable(QStringLiteral("window %1,%2 %3x%4 in area %5x%6").arg(view.frameGeometry().x()).arg(view.frameGeometry().y()).arg(view.frameGeometry().width()).arg(view.frameGeometry().height()).arg(area.width()).arg(area.height())));
    getLogger(QStringLiteral("Test")).finest(QStringLiteral("after main"));
    QVERIFY(test::waitUntil([&] { return logOf(home.path()).contains(QStringLiteral("FINEST Test - after main")); }));
    rootLogger::clearListeners();
    platform::PluginRegistry::instance().clear();
    qunsetenv("XDG_DATA_HOME");
  }

  // A second start hands its first argument over and ends with 0; hostile
  // links do not take the running program down.
  void secondStartHandsItsLinkOver() {
    QTemporaryDir home;
    Program first(home.path());
    first.start({QStringLiteral("zmb:abc123")});
    QVERIFY(test::waitUntil([&] { return logOf(home.path()).contains(QStringLiteral("All services registered")); }));
    QCOMPARE(secondStart(home.path(), {QStringLiteral("zmb:def456")}), 0);
    QCOMPARE(secondStart(home.path(), {QString()}), 0);
    QCOMPARE(secondStart(home.path(), {}), 0);
    QCOMPARE(secondStart(home.path(), {QStringLiteral("zmb:") + QString(100000, QLatin1Char('y'))}), 0);
    QString binary = QStringLiteral("zmb:");
    for (int i = 1; i < 256; ++i) binary += QChar(i);
    QCOMPARE(secondStart(home.path(), {binary}), 0);

    // Links far larger than an argument can be, straight over the socket.
    const QByteArray data = home.filePath(QStringLiteral("data")).toUtf8();
    qputenv("XDG_DATA_HOME", data);
    {
      host::SingleInstance client;
      QVERIFY(client.sendToPrimary(QStringLiteral("zmb:") + QString(1024 * 1024, QLatin1Char('z'))));
      QByteArray raw("zmb:\xff\xfe\x00\x01", 8);
      QVERIFY(client.sendToPrimary(QString::fromUtf8(raw)));
    }
    qunsetenv("XDG_DATA_HOME");
    QTest::qWait(300);
    QCOMPARE(first.process.state(), QProcess::Running);
    // Each link reached the running instance's listener, which started an intake for it.
    QVERIFY(test::waitUntil([&] { return logOf(home.path()).count(QStringLiteral("FINEST DownloadService - getPurchasedFiles")) >= 6; }));
  }

  void staleLockAfterACrashDoesNotBlock() {
    QTemporaryDir home;
    {
      Program crashed(home.path());
      crashed.start({});
      QVERIFY(test::waitUntil([&] { return logOf(home.path()).contains(QStringLiteral("All services registered")); }));
      crashed.process.kill();
      crashed.process.waitForFinished();
    }
    QFile::remove(home.filePath(QStringLiteral("data/Zembra/Zembra Downloader/logs.txt")));
    Program next(home.path());
    next.start({});
    QVERIFY(test::waitUntil([&] { return logOf(home.path()).contains(QStringLiteral("All services registered")); }));
    QCOMPARE(next.process.state(), QProcess::Running);
    QCOMPARE(secondStart(home.path(), {QStringLiteral("zmb:after-crash")}), 0);
  }

  void unwritableSupportFolderStillStarts() {
    QTemporaryDir home;
    QFile blocker(home.filePath(QStringLiteral("data")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the data folder should be
    blocker.close();
    Program program(home.path());
    program.process.setProcessChannelMode(QProcess::MergedChannels);
    program.start({QStringLiteral("zmb:abc123")});
    QVERIFY(test::waitUntil([&] { return program.process.bytesAvailable() > 0 || program.process.state() != QProcess::Running; }));
    QTest::qWait(800);
    QCOMPARE(program.process.state(), QProcess::Running);
    const QString out = QString::fromUtf8(program.process.readAll());
    QCOMPARE(out.count(QStringLiteral("cannot be created or written")), 1);
    QVERIFY(out.contains(QStringLiteral("SEVERE")));
  }
};

QTEST_MAIN(TestHost)
#include "test_host.moc"
