#include "linux/linux_launch_at_login.h"

#include "coro_test.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;
using host::LinuxLaunchAtLogin;

namespace {

QString readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString execLineOf(const QString& entry) {
  for (const QString& line : entry.split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("Exec="))) return line.mid(5);
  return {};
}

// The desktop's own checker of entries (desktop-file-utils).
QString validate(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("desktop-file-validate"), {path});
  if (!p.waitForFinished(10000)) return QStringLiteral("desktop-file-validate did not finish");
  const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
  return p.exitCode() == 0 && !out.contains(QStringLiteral("error")) ? QString() : out;
}

}  // namespace

// Launch at login on Linux: an XDG autostart entry in the user's autostart
// folder, written when switched on and removed when switched off.
class TestLaunchAtLogin : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> config;

 private Q_SLOTS:
  void init() {
    config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", config->path().toUtf8());
  }
  void cleanup() { config.reset(); }

  // In $XDG_CONFIG_HOME/autostart under the application id, starting the
  // program without a link; switching off removes it, twice is harmless.
  void entryAppearsAndGoes() {
    LinuxLaunchAtLogin launcher(QStringLiteral("com.zembra.Downloader"));
    const QString path = config->path() + QStringLiteral("/autostart/com.zembra.Downloader.desktop");
    QCOMPARE(launcher.entryPath(), path);
    launcher.setup(QStringLiteral("Zembra Downloader"), QStringLiteral("/usr/bin/Zembra_Downloader"));
    QVERIFY(!launcher.isEnabled());

    const auto on = test::runTask(launcher.enable());
    QVERIFY2(on.ok, qPrintable(on.error));
    QVERIFY(launcher.isEnabled());
    const QString entry = readAll(path);
    QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    QVERIFY(entry.contains(QStringLiteral("\nType=Application\n")));
    QVERIFY(entry.contains(QStringLiteral("\nName=Zembra Downloader\n")));
    QCOMPARE(execLineOf(entry), QStringLiteral("\"/usr/bin/Zembra_Downloader\""));
    QCOMPARE(validate(path), QString());
    // Nothing left behind by the atomic write.
    QCOMPARE(QDir(config->path() + QStringLiteral("/autostart")).entryList(QDir::Files | QDir::Hidden).size(), 1);

    QVERIFY(test::runTask(launcher.enable()).ok);  // again: the same entry
    QCOMPARE(readAll(path), entry);

    QVERIFY(test::runTask(launcher.disable()).ok);
    QVERIFY(!QFile::exists(path));
    QVERIFY(!launcher.isEnabled());
    QVERIFY(test::runTask(launcher.disable()).ok);
  }

  // The program's path is one argument, quoted and escaped as the entry
  // format asks, whatever characters it holds.
  void execLine_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/usr/bin/Zembra_Downloader"
                           << "\"/usr/bin/Zembra_Downloader\"";
    QTest::newRow("spaces") << "/home/anna/My Apps/Zembra Downloader"
                            << "\"/home/anna/My Apps/Zembra Downloader\"";
    QTest::newRow("dollar, backslash, quote") << "/opt/a$b\\c\"d"
                                              << "\"/opt/a\\\\$b\\\\\\\\c\\\\\"d\"";
    QTest::newRow("percent, backquote") << "/opt/100%`x`"
                                        << "\"/opt/100%%\\\\`x\\\\`\"";
  }
  void execLine() {
    QFETCH(QString, program);
    QFETCH(QString, exec);
    LinuxLaunchAtLogin launcher(QStringLiteral("com.zembra.Downloader"));
    launcher.setup(QStringLiteral("Zembra Downloader"), program);
    QVERIFY(test::runTask(launcher.enable()).ok);
    QCOMPARE(execLineOf(readAll(launcher.entryPath())), exec);
    QCOMPARE(validate(launcher.entryPath()), QString());
  }

  // Refusals are reported, never taken for success.
  void refusals() {
    LinuxLaunchAtLogin launcher(QStringLiteral("com.zembra.Downloader"));
    auto result = test::runTask(launcher.enable());
    QVERIFY(!result.ok);  // no program named yet
    QVERIFY(!result.error.isEmpty());

    launcher.setup(QStringLiteral("Zembra Downloader"), QStringLiteral("/opt/line\nbreak"));
    QVERIFY(!test::runTask(launcher.enable()).ok);

    // The autostart folder cannot be made: a file holds its name.
    launcher.setup(QStringLiteral("Zembra Downloader"), QStringLiteral("/usr/bin/Zembra_Downloader"));
    QFile blocker(config->path() + QStringLiteral("/autostart"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    result = test::runTask(launcher.enable());
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(config->path()), qPrintable(result.error));
    QVERIFY(!launcher.isEnabled());

    // An entry that cannot be removed (a folder in its place).
    QVERIFY(blocker.remove());
    QVERIFY(QDir().mkpath(launcher.entryPath() + QStringLiteral("/inside")));
    QVERIFY(!test::runTask(launcher.disable()).ok);
  }
};

QTEST_GUILESS_MAIN(TestLaunchAtLogin)
#include "test_launch_at_login.moc"
