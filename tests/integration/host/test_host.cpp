#include "linux/linux_plugins.h"
#include "linux/single_instance.h"

#include "common/qt_plugins.h"
#include "core/globals.h"
#include "core/key_value_store.h"
#include "core/link_token.h"
#include "core/logger.h"
#include "core/registry.h"
#include "main.h"
#include "platform/plugin_registry.h"

#include "coro_test.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QQuickView>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace zd;
using namespace std::chrono_literals;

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
  explicit Program(const QString& home) : Program(profileEnv(home)) {}
  explicit Program(const QProcessEnvironment& env) { process.setProcessEnvironment(env); }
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
int secondStart(const QProcessEnvironment& env, const QStringList& args) {
  Program second(env);
  second.start(args);
  if (!second.process.waitForFinished(8000)) return -1;
  return second.process.exitStatus() == QProcess::NormalExit ? second.process.exitCode() : -2;
}
int secondStart(const QString& home, const QStringList& args) { return secondStart(profileEnv(home), args); }

// The files (not folders) under a folder.
QStringList filesUnder(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  return files;
}

// A message as a later start sends it: flag, big-endian length, UTF-8 link.
QByteArray linkMessage(const QByteArray& link) {
  const quint32 n = quint32(link.size());
  return QByteArray(1, 1) + char(n >> 24) + char(n >> 16) + char(n >> 8) + char(n) + link;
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
    QCOMPARE(order.size(), 17);
    for (int i = 0; i < 12; ++i) QCOMPARE(static_cast<int>(order[i]), i + 1);
    QCOMPARE(order[12], platform::PluginKind::launchAtLogin);
    QCOMPARE(order[13], platform::PluginKind::statusIcon);
    QCOMPARE(order[14], platform::PluginKind::notifications);
    QCOMPARE(order[15], platform::PluginKind::taskbarProgress);
    QCOMPARE(order[16], platform::PluginKind::sleepInhibitor);
    platform::PluginRegistry::instance().clear();

    // Headless: no window, no status icon, no notifications, no taskbar
    // entry; the computer is still kept awake while it downloads.
    host::registerLinuxPlugins(nullptr, nullptr);
    for (const auto kind :
         {platform::PluginKind::windowSizeLimits, platform::PluginKind::windowManager, platform::PluginKind::statusIcon,
          platform::PluginKind::notifications, platform::PluginKind::taskbarProgress}) {
      QVERIFY2(!platform::PluginRegistry::instance().plugin(kind), qPrintable(platform::pluginKindName(kind)));
    }
    QVERIFY(platform::PluginRegistry::instance().plugin(platform::PluginKind::sleepInhibitor));
    platform::PluginRegistry::instance().clear();
  }

  // A link the system opens with the running application (a file-open
  // event: how macOS hands one over) reaches the link listeners with the same
  // text as a later start's hand-over of that link. A document opened with
  // the application is not a link.
  void fileOpenEventAndHandOverReachTheSameListeners_data() {
    QTest::addColumn<QString>("link");
    QTest::newRow("plain") << QStringLiteral("zmb:abc123");
    QTest::newRow("escapes kept") << QStringLiteral("zmb:a%20b%2Fc%25");
    QTest::newRow("sub-delimiters") << QStringLiteral("zmb:tok+en/x=y,z==");
  }
  void fileOpenEventAndHandOverReachTheSameListeners() {
    QFETCH(QString, link);
    QTemporaryDir folder;
    host::SingleInstance primary(folder.path());
    QVERIFY(primary.becomePrimary());
    host::registerLinuxPlugins(nullptr, &primary);
    QStringList received;
    platform::plugin<platform::LinkHandler>()->addListener([&received](const QString& url) { received << url; });

    QFileOpenEvent opened{QUrl(link)};
    QVERIFY(QCoreApplication::sendEvent(qApp, &opened));
    QCOMPARE(received, QStringList{link});

    QLocalSocket later;
    later.connectToServer(primary.socketPath());
    QVERIFY(later.waitForConnected(2000));
    later.write(linkMessage(link.toUtf8()));
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received.last(), link);

    QFileOpenEvent document{QUrl::fromLocalFile(folder.filePath(QStringLiteral("album.flac")))};
    QCoreApplication::sendEvent(qApp, &document);
    QCOMPARE(received.size(), 2);
    platform::PluginRegistry::instance().clear();
  }

  // At launch, macOS hands the link over as a file-open event before the
  // application logic listens: it becomes the purchase token just as the
  // same link given as a launch argument does.
  void linkOpenedAtLaunchBecomesTheToken() {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    QQuickView view;
    host::registerLinuxPlugins(&view, nullptr);
    const QString link = QStringLiteral("zmb:a%2Fb+c%20d");
    QFileOpenEvent opened{QUrl(link)};
    QCoreApplication::sendEvent(qApp, &opened);
    test::runTask(zd::main({}, &view, [](Registry&) {}));
    // What main() makes of the same link as its first launch argument.
    QCOMPARE(Registry::app()->find<Globals>().token, std::optional<QString>(getTokenFromUrl(link)));
    rootLogger::clearListeners();
    platform::PluginRegistry::instance().clear();
    qunsetenv("XDG_DATA_HOME");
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
    test::runTask(
        zd::main({QStringLiteral("zmb:abc123"), QStringLiteral("zmb:ignored")}, &view, [&](Registry&) { ran = true; }));
    QVERIFY(ran);
    const Globals& globals = Registry::app()->find<Globals>();
    QCOMPARE(globals.token, std::optional<QString>(QStringLiteral("abc123")));
    QCOMPARE(globals.appSupportPath, home.filePath(QStringLiteral("data/Zembra/Zembra Downloader")));
    QVERIFY(Registry::app()->isCreated<KeyValueStore>());
    QCOMPARE(view.minimumSize(), QSize(1200, 800));
    QVERIFY(view.width() >= 1200 && view.height() >= 800);
    QVERIFY(view.isVisible());
    const QRect area = view.screen()->availableGeometry();
    QVERIFY2(qAbs(view.frameGeometry().center().x() - area.center().x()) <= 1 &&
                 qAbs(view.frameGeometry().center().y() - area.center().y()) <= 1,
             qPrintable(QStringLiteral("window %1,%2 %3x%4 in area %5x%6")
                            .arg(view.frameGeometry().x())
                            .arg(view.frameGeometry().y())
                            .arg(view.frameGeometry().width())
                            .arg(view.frameGeometry().height())
                            .arg(area.width())
                            .arg(area.height())));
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
    // Longer than any purchase link: not handed over, and the start says so.
    QCOMPARE(secondStart(home.path(), {QStringLiteral("zmb:") + QString(100000, QLatin1Char('y'))}), 2);
    QString binary = QStringLiteral("zmb:");
    for (int i = 1; i < 256; ++i) binary += QChar(i);
    QCOMPARE(secondStart(home.path(), {binary}), 0);

    // Straight over the socket: the longest link, one longer, and one that is not UTF-8.
    const QByteArray data = home.filePath(QStringLiteral("data")).toUtf8();
    qputenv("XDG_DATA_HOME", data);
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    {
      using HandOver = host::SingleInstance::HandOver;
      host::SingleInstance client;
      // The longest purchase link, each character three bytes long.
      const QString longest = QStringLiteral("zmb:") + QString(kMaxPurchaseLinkLength - 4, QChar(0x6708));
      QCOMPARE(client.sendToPrimary(longest), HandOver::taken);
      const QString overLong = QString(host::SingleInstance::kMaxMessageBytes + 1, QLatin1Char('z'));
      QCOMPARE(client.sendToPrimary(overLong), HandOver::tooLong);
      QCOMPARE(client.sendToPrimary(QStringLiteral("zmb:") + QString(1024 * 1024, QLatin1Char('z'))),
               HandOver::tooLong);
      QByteArray raw("zmb:\xff\xfe\x00\x01", 8);
      QCOMPARE(client.sendToPrimary(QString::fromUtf8(raw)), HandOver::taken);
    }
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CACHE_HOME");
    // Each link taken reached the running instance's listener, which started an intake for it.
    QVERIFY(test::waitUntil(
        [&] { return logOf(home.path()).count(QStringLiteral("FINEST DownloadService - getPurchasedFiles")) >= 6; }));
    QCOMPARE(first.process.state(), QProcess::Running);
  }

  // A run without a window takes no links: a later start that hands it one
  // (or only asks for the window) is told so, says it, and ends with 4, as a
  // second headless start does; the run goes on with its own purchase.
  void headlessRunRefusesHandedOverLinks_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString refused =
        QStringLiteral("Another instance of Zembra Downloader is running without a window; it takes no links.");
    QTest::newRow("window start with a link") << QStringList{QStringLiteral("zmb:second-link")} << refused;
    QTest::newRow("window start without a link") << QStringList{} << refused;
    QTest::newRow("headless start") << QStringList{QStringLiteral("--headless"), QStringLiteral("zmb:second-link")}
                                    << QStringLiteral("Another instance of Zembra Downloader is running.");
  }
  void headlessRunRefusesHandedOverLinks() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // A store that takes the connection and never answers holds the run.
    QTcpServer store;
    QVERIFY(store.listen(QHostAddress::LocalHost));
    QTemporaryDir home;
    QProcessEnvironment env = profileEnv(home.path());
    env.insert(QStringLiteral("ZEMBRA_STORE_API"), QStringLiteral("http://127.0.0.1:%1/v4").arg(store.serverPort()));
    env.insert(QStringLiteral("ZEMBRA_UPDATE_URL"), QString());
    Program headless(env);
    headless.start({QStringLiteral("--headless"), QStringLiteral("--dest"), home.filePath(QStringLiteral("music")),
                    QStringLiteral("zmb:first-link")});
    QVERIFY(test::waitUntil([&] { return store.hasPendingConnections(); }, std::chrono::seconds(20)));

    Program second(env);
    second.start(args);
    QVERIFY(second.process.waitForFinished(10000));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 4);
    const QString err = QString::fromUtf8(second.process.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
    QCOMPARE(headless.process.state(), QProcess::Running);
  }

  // What a local process may do to the socket is bounded: a connection that
  // says nothing, or not all of a message, is closed after the idle time; a
  // message longer than the longest link at once. Neither gives a link, and
  // the running instance takes the next start's link as before.
  void connectionsAreBounded_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("idleMs");
    QTest::addColumn<bool>("taken");
    const QByteArray longest(host::SingleInstance::kMaxMessageBytes, 'z');
    QTest::newRow("silent") << QByteArray() << 400 << false;
    QTest::newRow("half a header") << QByteArray("\x01\x00", 2) << 400 << false;
    QTest::newRow("half a link") << linkMessage("zmb:abcdef").left(8) << 400 << false;
    // Closed long before its idle time.
    QTest::newRow("longer than the longest link") << linkMessage(longest + 'z').left(5 + 100) << 60000 << false;
    QTest::newRow("declared length far too long") << QByteArray("\x01\xff\xff\xff\xff", 5) << 60000 << false;
    QTest::newRow("the longest link") << linkMessage(longest) << 60000 << true;
  }
  void connectionsAreBounded() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, idleMs);
    QFETCH(bool, taken);
    QTemporaryDir folder;
    host::SingleInstance primary(folder.path());
    primary.setIdleTimeout(std::chrono::milliseconds(idleMs));
    QVERIFY(primary.becomePrimary());
    QSignalSpy links(&primary, &host::SingleInstance::linkReceived);

    QLocalSocket peer;
    peer.connectToServer(primary.socketPath());
    QVERIFY(peer.waitForConnected(2000));
    peer.write(bytes);
    QElapsedTimer open;
    open.start();
    QVERIFY(test::waitUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 20s));
    const QByteArray answer = peer.readAll();
    if (taken) {
      QCOMPARE(answer, QByteArray("K"));
      QCOMPARE(links.size(), 1);
      QCOMPARE(qint64(links.first().first().toString().size()), host::SingleInstance::kMaxMessageBytes);
    } else {
      QCOMPARE(answer, QByteArray());
      QTest::qWait(50);
      QCOMPARE(links.size(), 0);
      // Over-long: closed by the cap, long before the idle time.
      if (idleMs < 1000) QVERIFY(open.elapsed() >= idleMs - 50);
    }

    // The next start is served as ever.
    std::atomic<bool> sent{false};
    std::thread other([&] {
      host::SingleInstance second(folder.path());
      sent = second.sendToPrimary(QStringLiteral("zmb:next")) == host::SingleInstance::HandOver::taken;
    });
    QVERIFY(test::waitUntil([&] { return sent.load(); }));
    other.join();
    QCOMPARE(links.last().first().toString(), QStringLiteral("zmb:next"));
  }

  // An instance that takes no links answers so, and tells nobody of the link.
  void instanceThatTakesNoLinksRefuses() {
    QTemporaryDir folder;
    host::SingleInstance primary(folder.path());
    primary.setTakesLinks(false);
    QVERIFY(primary.becomePrimary());
    QSignalSpy links(&primary, &host::SingleInstance::linkReceived);
    QSignalSpy activations(&primary, &host::SingleInstance::activationRequested);
    for (const std::optional<QString>& link :
         {std::optional<QString>(QStringLiteral("zmb:abc")), std::optional<QString>()}) {
      std::atomic<int> result{-1};
      std::thread other([&] {
        host::SingleInstance second(folder.path());
        result = int(second.sendToPrimary(link));
      });
      QVERIFY(test::waitUntil([&] { return result.load() >= 0; }));
      other.join();
      QCOMPARE(result.load(), int(host::SingleInstance::HandOver::refused));
    }
    QTest::qWait(50);
    QCOMPARE(links.size(), 0);
    QCOMPARE(activations.size(), 0);
  }

  // A second start (with or without a link) while the window is hidden in
  // the panel shows it again.
  void secondStartShowsTheHiddenWindow() {
    QTemporaryDir folder;
    host::SingleInstance primary(folder.path());
    QVERIFY(primary.becomePrimary());
    QQuickView view;
    view.resize(400, 300);
    host::registerLinuxPlugins(&view, &primary);
    view.show();
    view.hide();
    // The other start talks from its own thread, as it would from its process.
    std::atomic<bool> sent{false};
    std::thread other([&] {
      host::SingleInstance second(folder.path());
      sent = second.sendToPrimary(QStringLiteral("zmb:shown-again")) == host::SingleInstance::HandOver::taken;
    });
    const bool shown = test::waitUntil([&] { return view.isVisible(); });
    other.join();
    platform::PluginRegistry::instance().clear();
    QVERIFY(sent);
    QVERIFY(shown);
  }

  // What another local user could prepare in the shared temporary folder
  // under the names earlier versions used (a held lock, a listening socket)
  // changes nothing: the lock and the socket are in the user's private folder.
  void namesInTheSharedTemporaryFolderChangeNothing_data() {
    QTest::addColumn<bool>("runtimeFolderSet");
    QTest::newRow("XDG_RUNTIME_DIR set") << true;
    QTest::newRow("XDG_RUNTIME_DIR unset") << false;
  }
  void namesInTheSharedTemporaryFolderChangeNothing() {
    QFETCH(bool, runtimeFolderSet);
    QTemporaryDir home;
    QTemporaryDir shared;
    QTemporaryDir runtime;
    QProcessEnvironment env = profileEnv(home.path());
    env.insert(QStringLiteral("TMPDIR"), shared.path());
    if (runtimeFolderSet)
      env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    else
      env.remove(QStringLiteral("XDG_RUNTIME_DIR"));

    const QString profile = home.filePath(QStringLiteral("data/Zembra/Zembra Downloader"));
    const QString oldName =
        QStringLiteral("zembra-downloader-%1-%2")
            .arg(::getuid())
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(profile.toUtf8(), QCryptographicHash::Sha1).toHex().left(12)));
    QLockFile heldLock(QDir(shared.path()).filePath(oldName + QStringLiteral(".lock")));
    QVERIFY(heldLock.tryLock(0));
    QLocalServer planted;
    QVERIFY(planted.listen(QDir(shared.path()).filePath(oldName)));

    Program first(env);
    first.start({});
    QVERIFY(test::waitUntil([&] { return logOf(home.path()).contains(QStringLiteral("All services registered")); }));
    QCOMPARE(secondStart(env, {QStringLiteral("zmb:handed-over")}), 0);
    QVERIFY(test::waitUntil(
        [&] { return logOf(home.path()).contains(QStringLiteral("FINEST DownloadService - getPurchasedFiles")); }));
    QCOMPARE(first.process.state(), QProcess::Running);
    QVERIFY(!planted.hasPendingConnections());

    const QString folder = runtimeFolderSet ? runtime.path() : home.filePath(QStringLiteral("cache/zembra-downloader"));
    const QStringList files = filesUnder(folder);
    QVERIFY2(files.filter(QStringLiteral(".socket")).size() == 1 && files.filter(QStringLiteral(".lock")).size() == 1,
             qPrintable(files.join(QLatin1Char(' '))));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0700u);
  }

  // A runtime folder that other users can enter is not used.
  void runtimeFolderOpenToOthersIsRefused() {
    QTemporaryDir runtime;
    QVERIFY(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::WriteOther | QFileDevice::ExeOther));
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QString why;
    QCOMPARE(host::SingleInstance::runtimeFolder(&why), QString());
    QVERIFY2(why.contains(QStringLiteral("open to other users")), qPrintable(why));
    host::SingleInstance instance;
    QVERIFY(instance.becomePrimary());
    QVERIFY(!instance.listenError().isEmpty());
    QCOMPARE(filesUnder(runtime.path()), QStringList{});
    qunsetenv("XDG_RUNTIME_DIR");
  }

  // The running instance takes links only from processes of its own user.
  // Another user is played by telling the instance that its user is another.
  void primaryRefusesAnotherUsersPeer_data() {
    QTest::addColumn<bool>("sameUser");
    QTest::newRow("same user") << true;
    QTest::newRow("another user") << false;
  }
  void primaryRefusesAnotherUsersPeer() {
    QFETCH(bool, sameUser);
    QTemporaryDir folder;
    host::SingleInstance primary(folder.path());
    if (!sameUser) primary.setOwnerUid(::getuid() + 1);
    QVERIFY(primary.becomePrimary());
    QVERIFY(primary.listenError().isEmpty());
    QSignalSpy links(&primary, &host::SingleInstance::linkReceived);
    QSignalSpy refused(&primary, &host::SingleInstance::peerRefused);

    QLocalSocket peer;
    peer.connectToServer(primary.socketPath());
    QVERIFY(peer.waitForConnected(2000));
    peer.write(linkMessage("zmb:secret-token"));
    QVERIFY(
        test::waitUntil([&] { return peer.bytesAvailable() > 0 || peer.state() == QLocalSocket::UnconnectedState; }));
    if (sameUser) {
      QCOMPARE(peer.read(1), QByteArray("K"));
      QTRY_COMPARE(links.size(), 1);
      QCOMPARE(links.first().first().toString(), QStringLiteral("zmb:secret-token"));
      QCOMPARE(refused.size(), 0);
    } else {
      QCOMPARE(peer.state(), QLocalSocket::UnconnectedState);
      QCOMPARE(refused.size(), 1);
      QCOMPARE(links.size(), 0);
    }
  }

  // A later start hands its link only to a socket held by its own user.
  void laterStartChecksWhoListens_data() {
    QTest::addColumn<bool>("sameUser");
    QTest::newRow("same user") << true;
    QTest::newRow("another user") << false;
  }
  void laterStartChecksWhoListens() {
    QFETCH(bool, sameUser);
    QTemporaryDir folder;
    host::SingleInstance later(folder.path());
    if (!sameUser) later.setOwnerUid(::getuid() + 1);
    // Whoever listens there; this one never answers.
    QLocalServer listener;
    QVERIFY(listener.listen(later.socketPath()));
    QCOMPARE(later.sendToPrimary(QStringLiteral("zmb:secret-token"), 300), host::SingleInstance::HandOver::unreachable);
    QVERIFY(listener.waitForNewConnection(2000));
    QLocalSocket* accepted = listener.nextPendingConnection();
    QVERIFY(accepted);
    QVERIFY(test::waitUntil([&] { return accepted->state() == QLocalSocket::UnconnectedState; }));
    const QByteArray received = accepted->readAll();
    QCOMPARE(received.contains("secret-token"), sameUser);
  }

  // Links that cannot arrive are an error the user is shown, not a note in the log.
  void failedListenIsShown() {
    QTemporaryDir home;
    QTemporaryDir runtime;
    // Longer than a local socket's address can be.
    const QString deep = runtime.filePath(QString(120, QLatin1Char('r')));
    QVERIFY(QDir().mkpath(deep));
    QVERIFY(QFile::setPermissions(deep, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QProcessEnvironment env = profileEnv(home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), deep);
    Program program(env);
    program.process.setProcessChannelMode(QProcess::MergedChannels);
    program.start({});
    QString out;
    QVERIFY(test::waitUntil([&] {
      out += QString::fromUtf8(program.process.readAll());
      return out.contains(QStringLiteral("All services registered")) || program.process.state() == QProcess::NotRunning;
    }));
    QCOMPARE(program.process.state(), QProcess::Running);
    // The window shows it in a dialog (the dialog itself is a test of its own).
    QVERIFY(test::waitUntil([&] {
      return logOf(home.path()).contains(QStringLiteral("SEVERE Main - Links from other starts cannot be received: "));
    }));

    // Without a window: on the terminal. (Another profile: the lock of the
    // first one is held.)
    QTemporaryDir otherHome;
    env.insert(QStringLiteral("HOME"), otherHome.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), otherHome.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), otherHome.filePath(QStringLiteral("cache")));
    Program headless(env);
    headless.process.setProcessChannelMode(QProcess::MergedChannels);
    headless.start({QStringLiteral("--headless")});
    QVERIFY(headless.process.waitForFinished(60000));
    QVERIFY(QString::fromUtf8(headless.process.readAll())
                .contains(QStringLiteral("Links from other starts cannot reach this run: ")));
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
    // The records go to the console only: it runs on until all services are there.
    QString out;
    QVERIFY(test::waitUntil([&] {
      out += QString::fromUtf8(program.process.readAll());
      return out.contains(QStringLiteral("All services registered")) || program.process.state() == QProcess::NotRunning;
    }));
    QCOMPARE(program.process.state(), QProcess::Running);
    QCOMPARE(out.count(QStringLiteral("cannot be created or written")), 1);
    QVERIFY(out.contains(QStringLiteral("SEVERE")));
  }
};

QTEST_MAIN(TestHost)
#include "test_host.moc"
