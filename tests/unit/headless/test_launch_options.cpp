#include "headless/launch_options.h"

#include <QDir>
#include <QTest>

using namespace zd;

class TestLaunchOptions : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // What each headless option becomes; usage errors are checked on the program itself.
  void headlessOptions() {
    const LaunchOptions o = LaunchOptions::parse(
        {"--headless", "--format", "flac cd", "--dest=Music/../Out", "--parallel", "3", "zmb:abcdefgh"});
    QVERIFY(o.error.isEmpty());
    QVERIFY(o.headless);
    QCOMPARE(o.format, QStringLiteral("FLAC CD"));
    QCOMPARE(o.dest, QDir::current().absoluteFilePath("Out"));
    QCOMPARE(o.parallel, 3);
    QCOMPARE(o.link, QStringLiteral("zmb:abcdefgh"));
    QVERIFY(!o.json);
    QVERIFY(!o.onAlbumDone);
  }

  // The command is kept as typed (it is split when it runs); an empty one is a usage error.
  void jsonAndAlbumDoneCommand() {
    const LaunchOptions o =
        LaunchOptions::parse({"--headless", "--json", "--on-album-done", "'/opt/my tools/refresh' --now", "zmb:a"});
    QVERIFY(o.error.isEmpty());
    QVERIFY(o.json);
    QCOMPARE(o.onAlbumDone, QStringLiteral("'/opt/my tools/refresh' --now"));
    QCOMPARE(LaunchOptions::parse({"--headless", "--on-album-done=beet import"}).onAlbumDone,
             QStringLiteral("beet import"));
    QVERIFY(!LaunchOptions::parse({"--headless", "--on-album-done", " "}).error.isEmpty());
    QVERIFY(!LaunchOptions::parse({"--headless", "--on-album-done"}).error.isEmpty());
    QVERIFY(LaunchOptions::usage().contains("--on-album-done CMD"));
    QVERIFY(LaunchOptions::usage().contains("--json"));
  }

  // Without --headless the arguments stay for the window: a link, Qt's own options.
  void windowedArgumentsAreLeftAlone() {
    const LaunchOptions o = LaunchOptions::parse({"-platform", "offscreen", "zmb:abcdefgh", "--anything"});
    QVERIFY(!o.headless);
    QVERIFY(o.error.isEmpty());
    QVERIFY(!o.link);
    QVERIFY(LaunchOptions::parse({"zmb:x", "--version"}).version);
    QVERIFY(LaunchOptions::parse({"--headless", "--bad", "--help"}).help);
  }
};

QTEST_GUILESS_MAIN(TestLaunchOptions)
#include "test_launch_options.moc"
