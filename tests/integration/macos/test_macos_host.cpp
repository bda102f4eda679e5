#include "common/host_plugins.h"
#include "common/qt_window_manager.h"
#include "macos/mac_launch_at_login.h"
#include "macos/mac_sleep_inhibitor.h"
#include "macos/mac_system_colors.h"
#include "platform/plugin_registry.h"

#include "coro_test.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace zd;
using host::MacLaunchAtLogin;
using host::MacSleepInhibitor;
using host::MacSystemColors;

namespace {

const QString kBundleId = QStringLiteral("com.zembra.Downloader");

// The agent as launchd's format reader sees it: Python's plistlib, which
// refuses anything that is not a well-formed property list.
QJsonObject readAgent(const QString& path, QString* error) {
  QProcess p;
  p.start(QStringLiteral(ZD_TEST_PYTHON),
          {QStringLiteral("-c"),
           QStringLiteral("import json, plistlib, sys\n"
                          "with open(sys.argv[1], 'rb') as f:\n"
                          "    print(json.dumps(plistlib.load(f, fmt=plistlib.FMT_XML)))\n"),
           path});
  if (!p.waitForFinished(10000) || p.exitCode() != 0) {
    *error = QString::fromUtf8(p.readAllStandardError());
    return {};
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QPalette paletteOf(QColor window, QColor text, QColor highlight) {
  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Highlight, highlight);
  return p;
}

}  // namespace

class TestMacosHost : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> home;
  QByteArray savedHome = qgetenv("HOME");

  QString agentsFolder() const { return home->filePath(QStringLiteral("Library/LaunchAgents")); }

 private Q_SLOTS:
  void init() { home = std::make_unique<QTemporaryDir>(); }
  void cleanup() {
    qputenv("HOME", savedHome);
    home.reset();
  }

  // Switched on: "<bundle id>.plist" in the LaunchAgents folder (made when
  // missing) with every key launchd needs and nothing else; the path reaches
  // launchd as written, whatever it holds. Switched off: gone, twice harmless.
  void agentIsWrittenAndRemoved_data() {
    QTest::addColumn<QString>("executable");
    QTest::newRow("bundle in Applications")
        << QStringLiteral("/Applications/Zembra Downloader.app/Contents/MacOS/Zembra Downloader");
    QTest::newRow("XML's own characters") << QStringLiteral("/Users/a&b/<x> \"q\" 'y'/Zembra Downloader");
    QTest::newRow("beyond ASCII") << QStringLiteral("/Users/Zoë/プログラム/Zembra Downloader");
  }
  void agentIsWrittenAndRemoved() {
    QFETCH(QString, executable);
    qputenv("HOME", home->path().toUtf8());
    MacLaunchAtLogin launcher(kBundleId);
    const QString path = agentsFolder() + QStringLiteral("/com.zembra.Downloader.plist");
    QCOMPARE(launcher.agentPath(), path);
    launcher.setup(QStringLiteral("Zembra Downloader"), executable);
    QVERIFY(!launcher.isEnabled());

    const auto on = test::runTask(launcher.enable());
    QVERIFY2(on.ok, qPrintable(on.error));
    QVERIFY(launcher.isEnabled());
    QString error;
    const QJsonObject agent = readAgent(path, &error);
    QVERIFY2(!agent.isEmpty(), qPrintable(error));
    QCOMPARE(agent.value(QStringLiteral("Label")).toString(), kBundleId);
    QCOMPARE(agent.value(QStringLiteral("ProgramArguments")).toArray(), QJsonArray{executable});
    QCOMPARE(agent.value(QStringLiteral("RunAtLoad")), QJsonValue(true));
    QCOMPARE(agent.value(QStringLiteral("LimitLoadToSessionType")).toString(), QStringLiteral("Aqua"));
    QCOMPARE(agent.value(QStringLiteral("ProcessType")).toString(), QStringLiteral("Interactive"));
    QCOMPARE(agent.keys().size(), 5);
    // Nothing is left beside it (the write goes through a file of its own).
    QCOMPARE(QDir(agentsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});

    QVERIFY(test::runTask(launcher.disable()).ok);
    QVERIFY(!QFile::exists(path));
    QVERIFY(!launcher.isEnabled());
    QVERIFY(test::runTask(launcher.disable()).ok);
  }

  // Switching on again replaces the agent whole: a moved bundle is found.
  void enablingAgainReplacesTheAgent() {
    MacLaunchAtLogin launcher(kBundleId, agentsFolder());
    launcher.setup({}, QStringLiteral("/Volumes/Old/Zembra Downloader.app/Contents/MacOS/Zembra Downloader"));
    QVERIFY(test::runTask(launcher.enable()).ok);
    const QString moved = QStringLiteral("/Applications/Zembra Downloader.app/Contents/MacOS/Zembra Downloader");
    launcher.setup({}, moved);
    QVERIFY(test::runTask(launcher.enable()).ok);
    QString error;
    const QJsonObject agent = readAgent(launcher.agentPath(), &error);
    QCOMPARE(agent.value(QStringLiteral("ProgramArguments")).toArray(), QJsonArray{moved});
  }

  // A refusal comes back with its reason and leaves the state as it was.
  void failuresAreReported_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("reason");
    const QString program = QStringLiteral("/Applications/Zembra Downloader.app/Contents/MacOS/Zembra Downloader");
    QTest::newRow("program unknown") << QString() << QString() << QStringLiteral("is not known");
    QTest::newRow("line break in the path")
        << QString() << QStringLiteral("/Applications/a\nb") << QStringLiteral("cannot be written in a launch agent");
    QTest::newRow("folder is a file") << QStringLiteral("folder-file") << program
                                      << QStringLiteral("Cannot create the launch agents folder");
    QTest::newRow("agent's name taken by a folder")
        << QStringLiteral("agent-folder") << program << QStringLiteral("Cannot write");
  }
  void failuresAreReported() {
    QFETCH(QString, obstacle);
    QFETCH(QString, executable);
    QFETCH(QString, reason);
    MacLaunchAtLogin launcher(kBundleId, agentsFolder());
    if (obstacle == QLatin1String("folder-file")) {
      QVERIFY(QDir().mkpath(QFileInfo(agentsFolder()).path()));
      QFile file(agentsFolder());
      QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (obstacle == QLatin1String("agent-folder")) {
      QVERIFY(QDir().mkpath(launcher.agentPath() + QStringLiteral("/inside")));
    }
    launcher.setup(QStringLiteral("Zembra Downloader"), executable);
    const auto on = test::runTask(launcher.enable());
    QVERIFY(!on.ok);
    QVERIFY2(on.error.contains(reason), qPrintable(on.error));
    QVERIFY(!launcher.isEnabled());
    if (obstacle == QLatin1String("agent-folder")) {
      // Switching off cannot remove it either, and says so.
      const auto off = test::runTask(launcher.disable());
      QVERIFY(!off.ok);
      QVERIFY2(off.error.startsWith(QStringLiteral("Cannot remove ")), qPrintable(off.error));
    }
  }

  // macOS's own pieces take the places of Linux's in the one fixed order.
  void macosPiecesTakeTheirPlacesInTheOrder() {
    QWindow window;
    host::HostPlugins own;
    auto colors = std::make_shared<MacSystemColors>();
    auto launcher = std::make_shared<MacLaunchAtLogin>(kBundleId, agentsFolder());
    own.systemColors = colors;
    own.windowManager = std::make_shared<host::QtWindowManager>(&window);
    own.launchAtLogin = launcher;
    auto sleep = std::make_shared<MacSleepInhibitor>();
    own.sleepInhibitor = sleep;
    host::registerHostPlugins(&window, own);
    auto& registry = platform::PluginRegistry::instance();
    const auto order = registry.registrationOrder();
    QCOMPARE(order.size(), 14);
    for (int i = 0; i < 13; ++i) QCOMPARE(static_cast<int>(order[i]), i + 1);
    QCOMPARE(order[13], platform::PluginKind::sleepInhibitor);
    QCOMPARE(platform::plugin<platform::SleepInhibitor>(), static_cast<platform::SleepInhibitor*>(sleep.get()));
    QCOMPARE(platform::plugin<platform::SystemColors>(), static_cast<platform::SystemColors*>(colors.get()));
    QCOMPARE(platform::plugin<platform::LaunchAtLogin>(), static_cast<platform::LaunchAtLogin*>(launcher.get()));
    registry.clear();
  }

  // One power assertion while asked, released with its own id; a refusal
  // leaves the computer free to sleep, and the next request asks again.
  void sleepInhibitorHoldsOneAssertion() {
    QStringList created;
    QList<quint32> released;
    bool refuse = true;
    MacSleepInhibitor::PowerAssertions calls;
    calls.create = [&](const QString& reason) -> std::optional<quint32> {
      created << reason;
      if (refuse) return std::nullopt;
      return quint32(40 + created.size());
    };
    calls.release = [&](quint32 id) { released << id; };
    {
      MacSleepInhibitor inhibitor(calls);
      inhibitor.inhibit(QStringLiteral("Downloading music"));
      QVERIFY(!inhibitor.isInhibiting());
      refuse = false;
      inhibitor.inhibit(QStringLiteral("Downloading music"));
      inhibitor.inhibit(QStringLiteral("again"));  // already held: nothing more
      QVERIFY(inhibitor.isInhibiting());
      QCOMPARE(created, QStringList({"Downloading music", "Downloading music"}));
      inhibitor.release();
      inhibitor.release();
      QVERIFY(!inhibitor.isInhibiting());
      QCOMPARE(released, QList<quint32>{42});
      inhibitor.inhibit(QStringLiteral("Downloading music"));
    }
    // Gone while holding one: it is released.
    QCOMPARE(released, (QList<quint32>{42, 43}));
  }

  // Dark when the window is darker than its text; the accent is the
  // highlight. Both follow a new palette, and listeners hear of a change of
  // appearance only.
  void appearanceFollowsThePalette() {
    const QPalette light = paletteOf(QColor(0xececec), Qt::black, QColor(0x0a84ff));
    const QPalette dark = paletteOf(QColor(0x323232), QColor(0xdddddd), QColor(0xff375f));
    std::optional<QPalette> current = light;
    MacSystemColors colors([&current] { return current; });
    QVERIFY(!colors.isDarkMode());
    QCOMPARE(colors.accentColor(), QColor(0x0a84ff));
    int changes = 0;
    colors.addChangeListener([&changes] { ++changes; });

    current = dark;
    QEvent paletteChange(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(qApp, &paletteChange);
    QVERIFY(colors.isDarkMode());
    QCOMPARE(colors.accentColor(), QColor(0xff375f));
    QCOMPARE(changes, 1);

    // A theme change reaches each window; the same appearance is no change.
    QWindow window;
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(&window, &themeChange);
    QCOMPARE(changes, 1);

    current = light;
    QCoreApplication::sendEvent(&window, &themeChange);
    QVERIFY(!colors.isDarkMode());
    QCOMPARE(changes, 2);

    // Nothing to read (the application's palette is its own): the last stays.
    current.reset();
    QCoreApplication::sendEvent(qApp, &paletteChange);
    QVERIFY(!colors.isDarkMode());
    QCOMPARE(colors.accentColor(), QColor(0x0a84ff));
    QCOMPARE(changes, 2);
  }

  // The system's palette is read until the application sets one of its own
  // (the theme's), which says nothing of the system's appearance.
  void systemPaletteUntilTheApplicationSetsItsOwn() {
    QVERIFY(MacSystemColors::systemPalette().has_value());
    QGuiApplication::setPalette(paletteOf(Qt::black, Qt::white, Qt::red));
    QVERIFY(!MacSystemColors::systemPalette().has_value());
    MacSystemColors colors;
    QVERIFY(!colors.isDarkMode());
  }
};

QTEST_MAIN(TestMacosHost)
#include "test_macos_host.moc"
