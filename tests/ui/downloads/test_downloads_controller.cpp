// The download queue's rules without a view, on the real download service:
// the main button per state and its one-second guard, the two status-bar
// buttons, the simultaneous-downloads selector, open folder, clearing.

#include "log_capture.h"
#include "orchestration_harness.h"
#include "platform/url_opener.h"
#include "services/download/purchase_intake.h"
#include "store_fixtures.h"
#include "views/downloads/downloads_controller.h"

#include <QSignalSpy>
#include <QTest>

using namespace zd;
using namespace zd::test;
namespace fx = zd::test::fixtures;
using PS = ProductState;
using Button = DownloadsController::Button;

// Drives a DownloadsController directly against the services of an OrchestrationHarness and checks
// what it reports and what it changes in them. Before each test a fresh harness and controller are
// built, with the manager's limit at zero and a shortened guard. Most tests then call queue() to
// plant albums in chosen states, act through the controller, and read the result back from the
// controller, the list service or the queue service. Work started by a button press finishes
// later, so those checks poll with the QTRY macros, while returned tasks are run to their end with
// runTask.
class TestDownloadsController : public QObject {
  Q_OBJECT
  std::unique_ptr<OrchestrationHarness> h;
  // Declared after the harness so that it is destroyed first: it is constructed from references to
  // the harness's services.
  std::unique_ptr<DownloadsController> c;

  DownloadListsService& downloadLists() { return *h->lists; }
  DownloadQueueServiceImpl& downloadQueue() { return *h->queue; }
  ListEditingService& listEditing() { return *h->editing; }
  PurchaseIntakeServiceImpl& purchaseIntake() { return *h->intake; }
  LibraryServiceImpl& library() { return *h->library; }
  TrackPipelineService& pipeline() { return *h->pipeline; }
  ExtrasService& extras() { return *h->extras; }

  // Albums in the given states, as the download list holds them.
  void queue(const QList<PS>& states) {
    // An empty list is set directly, since there is no album to build a token for. The count is
    // refreshed after either kind of replacement.
    if (states.isEmpty()) {
      downloadLists().setDownloadList({});
      downloadLists().refreshListCount();
      return;
    }
    AlbumList albums = intake::buildAlbums({Token::fromJson(fx::tokenJson(QStringLiteral("p"), int(states.size()), 1,
                                                                          QStringLiteral("http://127.0.0.1:9")))},
                                           QStringLiteral("FLAC"), h->music());
    // States are written before the list is handed to the service, and the tracks get their
    // album's state so that the two agree.
    for (int i = 0; i < states.size(); ++i) {
      albums[i]->currentState = states[i];
      for (const auto& t : albums[i]->tracks) t->currentState = states[i];
    }
    downloadLists().setDownloadList(albums);
    downloadLists().refreshListCount();
  }

 private Q_SLOTS:
  void init() {
    h = std::make_unique<OrchestrationHarness>();
    // Jobs stay queued: nothing leaves the machine.
    h->manager->setMaxConcurrentDownloads(0);
    c = std::make_unique<DownloadsController>(*h->lists, *h->queue, *h->editing, *h->database, *h->dialogs);
    // Shortened so that tests can wait the guard out quickly, yet long enough for a second press
    // to fall inside it.
    c->busyGuard = std::chrono::milliseconds(300);
  }
  void cleanup() {
    // The controller goes before the services it was built on.
    c.reset();
    h.reset();
  }

  void controls_data() {
    QTest::addColumn<QList<PS>>("states");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<Button>("button");
    QTest::addColumn<bool>("removeFinished");
    QTest::addColumn<bool>("clearQueue");
    QTest::newRow("empty") << QList<PS>{} << false << Button::Start << false << false;
    QTest::newRow("waiting") << QList<PS>{PS::idle} << false << Button::Start << false << true;
    QTest::newRow("running") << QList<PS>{PS::idle, PS::downloading} << false << Button::Pause << false << true;
    QTest::newRow("paused") << QList<PS>{PS::paused} << true << Button::Resume << false << true;
    QTest::newRow("finished only") << QList<PS>{PS::finished} << false << Button::Start << true << true;
    // One canceled album is enough to enable removal, even with an idle one beside it.
    QTest::newRow("canceled") << QList<PS>{PS::canceled, PS::idle} << false << Button::Start << true << true;
    // An error alone does not enable removal, although removeFinished() shows that errors are
    // taken along once removal runs.
    QTest::newRow("only an error ended") << QList<PS>{PS::error} << false << Button::Start << false << true;
  }
  void controls() {
    QFETCH(QList<PS>, states);
    QFETCH(bool, paused);
    QFETCH(Button, button);
    QFETCH(bool, removeFinished);
    QFETCH(bool, clearQueue);
    queue(states);
    // The paused album state is not relied on alone: the queue service itself has to be paused for
    // the button to read Resume.
    if (paused) runTask(downloadQueue().pauseAllDownloads());
    QCOMPARE(c->downloadButton(), button);
    QCOMPARE(c->canRemoveFinished(), removeFinished);
    QCOMPARE(c->canClearQueue(), clearQueue);
    QCOMPARE(c->isEmpty(), states.isEmpty());
  }

  // Start, then presses within the guard do nothing; after it, pause and resume.
  void mainButtonAndGuard() {
    // Checks the default on a separate controller, because init() has already overridden the guard
    // of the shared one.
    QCOMPARE(DownloadsController(*h->lists, *h->queue, *h->editing, *h->database, *h->dialogs).busyGuard,
             std::chrono::milliseconds(1000));
    queue({PS::idle, PS::idle});
    c->pressMainButton();
    QVERIFY(c->isBusy());
    QTRY_COMPARE(c->downloadButton(), Button::Pause);
    c->pressMainButton();  // within the guard
    // Gives a wrongly accepted press time to pause the queue; 50 ms is well below the 300 ms
    // guard.
    QTest::qWait(50);
    QVERIFY(!downloadQueue().isPaused());
    // The next press counts only once the guard has ended; pressed earlier it would be ignored and
    // the wait for the pause would time out.
    QTRY_VERIFY(!c->isBusy());
    c->pressMainButton();
    QTRY_VERIFY(downloadQueue().isPaused());
    QCOMPARE(c->downloadButton(), Button::Resume);
    QTRY_VERIFY(!c->isBusy());
    c->pressMainButton();
    QTRY_VERIFY(!downloadQueue().isPaused());
    QCOMPARE(c->downloadButton(), Button::Pause);
  }

  // With only finished albums the button reads Start and does nothing.
  void nothingToStart() {
    queue({PS::finished});
    c->pressMainButton();
    QTRY_VERIFY(!c->isBusy());
    QCOMPARE(downloadLists().downloadList()[0]->currentState, PS::finished);
    QCOMPARE(c->downloadButton(), Button::Start);
  }

  void selector_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("limit");
    QTest::newRow("4") << 4 << 4;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("5") << 5 << 5;
    // A refused choice leaves the count at 2, the value loaded from the settings.
    QTest::newRow("0 is not offered") << 0 << 2;
    QTest::newRow("6 is not offered") << 6 << 2;
  }
  // The running limit changes at once; the stored one stays.
  void selector() {
    QFETCH(int, choice);
    QFETCH(int, limit);
    // Loads the stored count into the selector first, so the starting value is known before the
    // choice is applied.
    runTask(c->_getUserPref());
    QCOMPARE(c->selectedSimultaneous(), 2);
    const int managerBefore = h->manager->maxConcurrentDownloads();
    runTask(c->updateSimultaneousDownloads(choice));
    QCOMPARE(downloadQueue().simultaneousDownloads(), limit);
    // A refused count leaves the running limit alone.
    QCOMPARE(h->manager->maxConcurrentDownloads(), choice == limit ? limit : managerBefore);
    QCOMPARE(c->simultaneousDownloads(), limit);
    QCOMPARE(c->selectedSimultaneous(), limit);
    QCOMPARE(h->settings().simultaneousDownload(), 2);
    // A new page shows the running count.
    DownloadsController again(*h->lists, *h->queue, *h->editing, *h->database, *h->dialogs);
    // After choosing 4 the stored setting is still 2, so a new controller showing 4 must have
    // taken it from the running queue service.
    runTask(again._getUserPref());
    QCOMPARE(again.selectedSimultaneous(), limit);
  }

  void openFolder() {
    PluginGuard<platform::UrlOpener> opener(std::make_shared<FakeUrlOpener>());
    auto& recording = static_cast<FakeUrlOpener&>(*opener.plugin);
    queue({PS::finished, PS::finished});
    downloadLists().downloadList()[0]->outputFolder = h->music() + QStringLiteral("/Artist/Album/");
    // The second album has no output folder at all, which is the first of the failures below.
    downloadLists().downloadList()[1]->outputFolder.reset();
    LogCapture logs;
    runTask(c->openFolder(downloadLists().downloadList()[0]->id));
    QCOMPARE(recording.opened, QList<QUrl>{QUrl::fromLocalFile(h->music() + QStringLiteral("/Artist/Album/"))});
    QVERIFY(logs.atLevel(Level::severe).isEmpty());

    // Failures are logged, nothing else.
    runTask(c->openFolder(downloadLists().downloadList()[1]->id));
    recording.result = false;
    runTask(c->openFolder(downloadLists().downloadList()[0]->id));
    runTask(c->openFolder(QStringLiteral("gone")));
    // Three failures: the album without a folder, the opener reporting false, and the unknown id.
    QCOMPARE(logs.atLevel(Level::severe).size(), 3);
    // The successful call and the refused one reached the opener; the missing folder and the
    // unknown id stopped before it.
    QCOMPARE(recording.opened.size(), 2);
  }

  void clearQueue_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }
  void clearQueue() {
    QFETCH(bool, answer);
    // Set before the call, because the fake dialog answers with it at once.
    h->dialogs->clearQueueAnswer = answer;
    queue({PS::idle, PS::finished});
    runTask(c->confirmClearQueue());
    QCOMPARE(h->dialogs->clearQueueDialogs, 1);
    QTRY_COMPARE(downloadLists().downloadList().isEmpty(), answer);
    // Nothing to clear: no question.
    if (answer) {
      runTask(c->confirmClearQueue());
      QCOMPARE(h->dialogs->clearQueueDialogs, 1);
    }
  }

  // "Empty downloaded content" takes the ended albums, errors included.
  void removeFinished() {
    queue({PS::finished, PS::error, PS::idle, PS::canceled});
    // Taken by id, since the idle album moves from index 2 to index 0 when the others leave.
    const QString kept = downloadLists().downloadList()[2]->id;
    c->pressRemoveFinished();
    QTRY_COMPARE(downloadLists().downloadList().size(), 1);
    QCOMPARE(downloadLists().downloadList()[0]->id, kept);
    QVERIFY(!c->canRemoveFinished());
  }

  void progressText_data() {
    QTest::addColumn<double>("speed");
    QTest::addColumn<qint64>("remaining");  // -1: not every size known yet
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing arrives") << 0.0 << qint64(1000) << QString();
    // Without a known remainder the speed stands alone, with no time left.
    QTest::newRow("sizes unknown") << 2.0 * 1024 * 1024 << qint64(-1) << QStringLiteral("2.00 MB/s");
    // 135 MB at 1.5 MB/s is 90 seconds, shown as 1:30.
    QTest::newRow("a minute and a half left")
        << 1.5 * 1024 * 1024 << qint64(135) * 1024 * 1024 << QStringLiteral("1.50 MB/s · 1:30 left");
    // 7200 MB plus one byte at 1 MB/s takes just over 7200 seconds; the fraction is rounded up to
    // 7201, hence 2:00:01.
    QTest::newRow("hours") << 1024.0 * 1024 << qint64(2) * 3600 * 1024 * 1024 + 1
                           << QStringLiteral("1.00 MB/s · 2:00:01 left");
    // Below 1024 bytes per second the speed is shown in whole bytes; 700 bytes at that rate last
    // one second.
    QTest::newRow("slow") << 700.0 << qint64(700) << QStringLiteral("700 B/s · 0:01 left");
  }
  // The status bar's speed and time left.
  void progressText() {
    QFETCH(double, speed);
    QFETCH(qint64, remaining);
    QFETCH(QString, text);
    // The column holds a plain integer, so a negative value is turned into an empty optional here.
    QCOMPARE(DownloadsController::progressTextFor(speed, remaining < 0 ? std::nullopt : std::optional(remaining)),
             text);
  }

  void expandedStateStaysWithTheAlbum() {
    queue({PS::idle});
    const QString id = downloadLists().downloadList()[0]->id;
    // The flag is read back from the album in the list, not from the controller, so it does not
    // depend on this controller living on.
    c->setExpanded(id, true);
    QVERIFY(downloadLists().downloadList()[0]->isExpanded);
    c->setExpanded(id, false);
    QVERIFY(!downloadLists().downloadList()[0]->isExpanded);
  }
};

QTEST_MAIN(TestDownloadsController)
#include "test_downloads_controller.moc"
