// The application on the desktop, on the real download service: what closing
// the window and quitting do while downloads run, the status icon, the
// notifications and the taskbar progress. Notifications and progress go
// through the Linux plugins to a fake notification server and a launcher
// listener on a private session bus.

#include "fake_desktop.h"
#include "linux/linux_notifications.h"
#include "linux/linux_taskbar_progress.h"

#include "core/config.h"
#include "core/quit_request.h"
#include "orchestration_harness.h"
#include "services/desktop/desktop_presence.h"
#include "services/download/purchase_intake.h"
#include "store_fixtures.h"

#include <QSignalSpy>
#include <QTest>

using namespace zd;
using namespace zd::test;
namespace fx = zd::test::fixtures;
using PS = ProductState;

namespace {

// Counts the notifications asked for (the decision is taken at once; the
// bus carries them later) and hands them on.
class CountingNotifications : public platform::DesktopNotifications {
 public:
  explicit CountingNotifications(std::shared_ptr<platform::DesktopNotifications> inner) : inner(std::move(inner)) {}
  void notify(platform::Notification n) override {
    ++asked;
    inner->notify(std::move(n));
  }
  std::shared_ptr<platform::DesktopNotifications> inner;
  int asked = 0;
};

// The quit question answers what the test says, and counts.
class QuitDialogs : public RecordingDialogs {
 public:
  QCoro::Task<bool> showQuitWhileDownloadingDialog() override {
    ++quitQuestions;
    co_return quitAnswer;
  }
  int quitQuestions = 0;
  bool quitAnswer = false;
};

}  // namespace

class TestDesktopPresence : public QObject {
  Q_OBJECT
  PrivateBus bus;
  std::unique_ptr<FakeNotificationServer> server;
  std::unique_ptr<LauncherListener> launcher;
  std::unique_ptr<OrchestrationHarness> h;
  std::shared_ptr<QuitDialogs> dialogs;
  std::unique_ptr<PluginGuard<platform::WindowManager>> window;
  std::unique_ptr<PluginGuard<platform::StatusIcon>> icon;
  std::unique_ptr<PluginGuard<platform::DesktopNotifications>> notifications;
  std::unique_ptr<PluginGuard<platform::TaskbarProgress>> taskbar;
  std::unique_ptr<DesktopPresence> presence;
  int quits = 0;
  int round = 0;

  FakeWindow& win() { return static_cast<FakeWindow&>(*window->plugin); }
  FakeStatusIcon& tray() { return static_cast<FakeStatusIcon&>(*icon->plugin); }
  CountingNotifications& asked() { return static_cast<CountingNotifications&>(*notifications->plugin); }
  DownloadListsService& downloadLists() { return *h->lists; }
  DownloadQueueServiceImpl& downloadQueue() { return *h->queue; }
  ListEditingService& listEditing() { return *h->editing; }
  PurchaseIntakeServiceImpl& purchaseIntake() { return *h->intake; }
  LibraryServiceImpl& library() { return *h->library; }
  TrackPipelineService& pipeline() { return *h->pipeline; }
  ExtrasService& extras() { return *h->extras; }

  // Albums of one purchase in these states (their tracks too), as the download list holds them.
  AlbumList queue(const QList<PS>& states) {
    AlbumList albums = intake::buildAlbums({Token::fromJson(fx::tokenJson(QStringLiteral("p"), int(states.size()), 2,
                                                                          QStringLiteral("http://127.0.0.1:9")))},
                                           QStringLiteral("FLAC"), h->music());
    for (int i = 0; i < states.size(); ++i) setState(albums[i], states[i], false);
    downloadLists().setDownloadList(albums);
    downloadLists().refreshListCount();
    return albums;
  }
  // Moves an album (and its tracks) to a state and tells the observers, as the pipeline does.
  void setState(const AlbumModelPtr& album, PS state, bool refresh = true) {
    album->currentState = state;
    for (const auto& t : album->tracks) t->currentState = state;
    if (!refresh) return;
    downloadLists().refreshAlbum(album->id, AlbumListModel::stateRoles());
    downloadLists().refreshListCount();
  }
  static QString nameOf(const AlbumModel& album) { return *album.artist + QStringLiteral(" – ") + album.title; }

 private Q_SLOTS:
  void initTestCase() { QVERIFY2(bus.start(), "dbus-daemon (package dbus-daemon) is needed"); }

  void init() {
    const QString suffix = QString::number(++round);
    QDBusConnection serverBus = bus.connect(QStringLiteral("server ") + suffix);
    server = std::make_unique<FakeNotificationServer>();
    QVERIFY(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), server.get(),
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    QVERIFY(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    launcher = std::make_unique<LauncherListener>();
    QVERIFY(launcher->listen(bus.connect(QStringLiteral("dock ") + suffix)));

    h = std::make_unique<OrchestrationHarness>();
    // Jobs stay queued: nothing leaves the machine.
    h->manager->setMaxConcurrentDownloads(0);
    dialogs = std::make_shared<QuitDialogs>();

    const QDBusConnection appBus = bus.connect(QStringLiteral("app ") + suffix);
    window = std::make_unique<PluginGuard<platform::WindowManager>>(std::make_shared<FakeWindow>());
    icon = std::make_unique<PluginGuard<platform::StatusIcon>>(std::make_shared<FakeStatusIcon>());
    notifications =
        std::make_unique<PluginGuard<platform::DesktopNotifications>>(std::make_shared<CountingNotifications>(
            std::make_shared<host::LinuxNotifications>(QStringLiteral("Zembra Downloader"), config::appId(), appBus)));
    taskbar = std::make_unique<PluginGuard<platform::TaskbarProgress>>(
        std::make_shared<host::LinuxTaskbarProgress>(config::appId(), appBus));

    quits = 0;
    presence = std::make_unique<DesktopPresence>(*dialogs);
    presence->setQuitAction([this]() { ++quits; });
    presence->install();
    presence->attach({h->lists, h->queue, h->pipeline, h->intake}, &h->settings());
  }

  void cleanup() {
    presence.reset();
    taskbar.reset();
    notifications.reset();
    icon.reset();
    window.reset();
    h.reset();
    launcher.reset();
    const QString suffix = QString::number(round);
    for (const QString& name : {QStringLiteral("server "), QStringLiteral("dock "), QStringLiteral("app ")})
      QDBusConnection::disconnectFromBus(name + suffix);
    server.reset();
  }

  // An album that ends is told when the window is not in front and the
  // switch is on; the end of the queue is told once, replacing the last
  // album's notification (an error stays on its own).
  void albumEndsAndQueueEnds_data() {
    QTest::addColumn<PS>("end");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<QStringList>("summaries");  // of both albums ending, then the queue
    const QStringList done{"Album downloaded", "Album downloaded", "All downloads finished"};
    QTest::newRow("finished, window behind another") << PS::finished << true << false << true << done;
    QTest::newRow("finished, window hidden") << PS::finished << false << false << true << done;
    QTest::newRow("error, window behind another")
        << PS::error << true << false << true
        << QStringList{"Album not downloaded", "Album not downloaded", "All downloads finished"};
    QTest::newRow("window in front") << PS::finished << true << true << true << QStringList{};
    QTest::newRow("switched off") << PS::finished << true << false << false << QStringList{};
  }
  void albumEndsAndQueueEnds() {
    QFETCH(PS, end);
    QFETCH(bool, visible);
    QFETCH(bool, active);
    QFETCH(bool, switchOn);
    QFETCH(QStringList, summaries);
    h->settings().setDesktopNotifications(switchOn);
    win().visible = visible;
    win().active = active;
    const AlbumList albums = queue({PS::pending, PS::pending});
    QVERIFY(downloadQueue().hasActiveWork());

    setState(albums[0], end);
    QCOMPARE(asked().asked, summaries.isEmpty() ? 0 : 1);
    if (!summaries.isEmpty()) QTRY_COMPARE(server->shown.size(), 1);
    // The last album and the end of the queue come together.
    setState(albums[1], end);
    QCOMPARE(asked().asked, int(summaries.size()));
    if (summaries.isEmpty()) return;

    QTRY_COMPARE(server->shown.size(), summaries.size());
    for (int i = 0; i < summaries.size(); ++i) {
      const auto& n = server->shown[i];
      QCOMPARE(n.summary, summaries[i]);
      QCOMPARE(n.appName, QStringLiteral("Zembra Downloader"));
      QCOMPARE(n.hints.value(QStringLiteral("desktop-entry")).toString(), config::appId());
      QCOMPARE(n.actions, QStringList({"default", "Show downloads"}));
    }
    if (end == PS::finished) {
      QCOMPARE(server->shown[0].body, nameOf(*albums[0]));
      // One notification for the queue at a time.
      QCOMPARE(server->shown[1].replaces, server->shown[0].id);
      QCOMPARE(server->shown[2].replaces, server->shown[1].id);
      QCOMPARE(server->shown[2].body, QStringLiteral("Every album in the queue has been downloaded."));
    } else {
      QVERIFY(server->shown[0].body.contains(nameOf(*albums[0])));
      QCOMPARE(server->shown[1].replaces, 0u);
      QCOMPARE(server->shown[2].replaces, 0u);
      QVERIFY(server->shown[2].body.startsWith(QStringLiteral("Some albums could not be downloaded")));
    }
  }

  // Albums that were already done when the queue came (history), an album
  // that reads error while another of its tracks is still at work, and a
  // paused queue are no ends.
  void notEnds() {
    win().active = false;
    const AlbumList albums = queue({PS::finished, PS::pending});
    albums[1]->currentState = PS::error;
    albums[1]->tracks[0]->currentState = PS::error;
    albums[1]->tracks[1]->currentState = PS::downloading;
    downloadLists().refreshAlbum(albums[1]->id, AlbumListModel::stateRoles());
    downloadLists().refreshListCount();
    QVERIFY(downloadQueue().hasActiveWork());
    QCOMPARE(asked().asked, 0);
    albums[1]->tracks[1]->currentState = PS::paused;
    downloadLists().refreshAlbum(albums[1]->id, AlbumListModel::stateRoles());
    downloadLists().refreshListCount();
    QVERIFY(!downloadQueue().hasActiveWork());
    QCOMPARE(asked().asked, 0);
    // Its last track ends: now the album has ended, and the queue with it.
    albums[1]->tracks[1]->currentState = PS::finished;
    downloadLists().refreshAlbum(albums[1]->id, AlbumListModel::stateRoles());
    downloadLists().refreshListCount();
    QCOMPARE(asked().asked, 2);
  }

  // Clicking a notification shows the window on the download queue.
  void clickShowsTheQueue() {
    win().visible = false;
    win().active = false;
    const AlbumList albums = queue({PS::pending});
    QSignalSpy queueShown(&purchaseIntake(), &PurchaseIntakeService::showDownloadsRequested);
    setState(albums[0], PS::finished);
    QTRY_VERIFY(!server->shown.isEmpty());
    server->click(server->shown.last().id);
    QTRY_COMPARE(queueShown.size(), 1);
    QVERIFY(win().visible);
    QVERIFY(win().focuses > 0);
  }

  // Markup in an album title is shown as text where the server reads markup.
  void titlesAreText() {
    server->capabilities << QStringLiteral("body-markup");
    win().active = false;
    const AlbumList albums = queue({PS::pending, PS::pending});
    albums[0]->title = QStringLiteral("<b>Live</b> & <img src=\"http://127.0.0.1:9/x\">");
    setState(albums[0], PS::finished);
    QTRY_COMPARE(server->shown.size(), 1);
    QCOMPARE(server->shown[0].body, nameOf(*albums[0]).toHtmlEscaped());
  }

  // The taskbar entry shows the progress of this round and the albums under
  // way, and is cleared when the queue is done.
  void taskbarProgressAndCount() {
    const AlbumList albums = queue({PS::pending, PS::pending});
    QTRY_VERIFY(!launcher->updates.isEmpty());
    auto last = [this]() { return launcher->updates.last(); };
    QCOMPARE(last().appUri, QStringLiteral("application://%1.desktop").arg(config::appId()));
    QCOMPARE(last().properties.value(QStringLiteral("count")).toLongLong(), 2);
    QCOMPARE(last().properties.value(QStringLiteral("count-visible")).toBool(), true);
    QCOMPARE(last().properties.value(QStringLiteral("progress-visible")).toBool(), true);
    QCOMPARE(last().properties.value(QStringLiteral("progress")).toDouble(), 0.0);

    // First album: one track done, one half downloaded; 1.5 of 4 tracks.
    albums[0]->currentState = PS::inprogress;
    albums[0]->tracks[0]->currentState = PS::finished;
    albums[0]->tracks[1]->currentState = PS::downloading;
    albums[0]->tracks[1]->bytesReceived = 500;
    albums[0]->tracks[1]->bytesTotal = 1000;
    downloadLists().refreshAlbum(albums[0]->id, AlbumListModel::progressRoles());
    QTRY_COMPARE(last().properties.value(QStringLiteral("progress")).toDouble(), 0.375);

    setState(albums[0], PS::finished);
    QTRY_COMPARE(last().properties.value(QStringLiteral("count")).toLongLong(), 1);
    QCOMPARE(last().properties.value(QStringLiteral("progress")).toDouble(), 0.5);

    setState(albums[1], PS::finished);
    QTRY_COMPARE(last().properties.value(QStringLiteral("progress-visible")).toBool(), false);
    QCOMPARE(last().properties.value(QStringLiteral("count-visible")).toBool(), false);
    QCOMPARE(last().properties.value(QStringLiteral("count")).toLongLong(), 0);
  }

  // Closing: with work under way the window hides behind the status icon
  // (told once), without work the application quits; where there is no
  // status area, quitting is offered instead.
  void closing_data() {
    QTest::addColumn<bool>("work");
    QTest::addColumn<bool>("statusArea");
    QTest::addColumn<bool>("answer");    // to the quit question
    QTest::addColumn<bool>("hidden");    // afterwards
    QTest::addColumn<int>("questions");  // asked
    QTest::addColumn<int>("quit");
    QTest::newRow("work: to the background") << true << true << false << true << 0 << 0;
    QTest::newRow("idle: quits") << false << true << false << false << 0 << 1;
    QTest::newRow("no status area, keep downloading") << true << false << false << false << 1 << 0;
    QTest::newRow("no status area, quit") << true << false << true << false << 1 << 1;
  }
  void closing() {
    QFETCH(bool, work);
    QFETCH(bool, statusArea);
    QFETCH(bool, answer);
    QFETCH(bool, hidden);
    QFETCH(int, questions);
    QFETCH(int, quit);
    tray().available = statusArea;
    dialogs->quitAnswer = answer;
    queue({work ? PS::downloading : PS::finished});
    QCOMPARE(downloadQueue().hasActiveWork(), work);

    win().close();
    QTRY_COMPARE(dialogs->quitQuestions, questions);
    QCOMPARE(quits, quit);
    QCOMPARE(win().visible, !hidden);
    QCOMPARE(tray().visible, hidden);
    QCOMPARE(presence->inBackground(), hidden);
    if (!hidden) return;

    QCOMPARE(tray().menu, QStringList({"Show", "Quit"}));
    QVERIFY2(tray().toolTip.contains(QStringLiteral("Downloaded: 0%")), qPrintable(tray().toolTip));
    QVERIFY2(tray().toolTip.contains(QStringLiteral("Albums in progress: 1")), qPrintable(tray().toolTip));
    QTRY_COMPARE(server->shown.size(), 1);
    QCOMPARE(server->shown[0].summary, QStringLiteral("Downloads continue in the background"));

    // The icon's Show brings the window back and the icon leaves; a second
    // close goes to the background again without a second notice.
    tray().handlers.show();
    QVERIFY(win().visible);
    QVERIFY(!tray().visible);
    win().close();
    QTRY_VERIFY(!win().visible);
    QVERIFY(tray().visible);
    // Another start shows the window (the host shows it directly): the icon leaves.
    win().show();
    QVERIFY(!tray().visible);
    QCOMPARE(asked().asked, 1);
  }

  // Ctrl+Q and the icon's Quit ask first while work is under way.
  void quitting_data() {
    QTest::addColumn<bool>("work");
    QTest::addColumn<bool>("fromIcon");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("quit");
    QTest::newRow("Ctrl+Q, idle") << false << false << false << 0 << 1;
    QTest::newRow("Ctrl+Q, work, no") << true << false << false << 1 << 0;
    QTest::newRow("Ctrl+Q, work, yes") << true << false << true << 1 << 1;
    QTest::newRow("icon, work, yes") << true << true << true << 1 << 1;
  }
  void quitting() {
    QFETCH(bool, work);
    QFETCH(bool, fromIcon);
    QFETCH(bool, answer);
    QFETCH(int, questions);
    QFETCH(int, quit);
    dialogs->quitAnswer = answer;
    queue({work ? PS::downloading : PS::finished});
    if (fromIcon) {
      win().close();  // to the background
      QTRY_VERIFY(tray().visible);
      tray().handlers.quit();
    } else {
      requestQuit();
    }
    QTRY_COMPARE(quits, quit);
    QCOMPARE(dialogs->quitQuestions, questions);
    // The question is asked in the window.
    QVERIFY(win().visible);
  }
};

QTEST_GUILESS_MAIN(TestDesktopPresence)
#include "test_desktop_presence.moc"
