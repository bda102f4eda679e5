// The download queue in the home shell on the real services: the store and a
// file server on 127.0.0.1, real ffmpeg and the real tagger. A purchase is
// reviewed and added; the queue starts, pauses and resumes from its button;
// an album in error is retried; the finished album's folder is opened;
// clearing asks first.

#include "audio_fixtures.h"
#include "common/qt_plugins.h"
#include "file_server.h"
#include "screen_fixture.h"

#include "core/async.h"
#include "platform/file_chooser.h"
#include "platform/url_opener.h"
#include "views/downloads/downloads_controller.h"
#include "views/home/home_controller.h"

#include <QAccessible>
#include <QTest>

#include <functional>

using namespace zd;
using namespace zd::test;
using namespace std::chrono_literals;
using PS = ProductState;

// Counts the queue lines that the list lets go.
class DroppedLines : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::DeferredDelete && object->objectName().startsWith(QLatin1String("queueAlbum_")))
      ++count;
    return false;
  }
};

class TestUiDownloads : public QObject {
  Q_OBJECT
  QTemporaryDir m_fixtures;
  QByteArray m_flac;
  std::unique_ptr<FileServer> files;
  std::unique_ptr<ScreenFixture> f;
  std::unique_ptr<PluginGuard<platform::FileChooser>> chooser;
  std::unique_ptr<PluginGuard<platform::UrlOpener>> opener;
  std::unique_ptr<HomeController> home;

  UiHarness& ui() { return *f->ui; }
  DownloadListsService& downloadLists() { return *f->services->lists; }
  DownloadQueueServiceImpl& downloadQueue() { return *f->services->queue; }
  ListEditingService& listEditing() { return *f->services->editing; }
  PurchaseIntakeServiceImpl& purchaseIntake() { return *f->services->intake; }
  LibraryServiceImpl& library() { return *f->services->library; }
  TrackPipelineService& pipeline() { return *f->services->pipeline; }
  ExtrasService& extras() { return *f->services->extras; }
  FakeUrlOpener& urls() { return static_cast<FakeUrlOpener&>(*opener->plugin); }
  // The controller of the queue page shown now.
  DownloadsController& queue() { return f->registry().find<DownloadsController>(); }
  static QString text(QQuickItem* item) { return item ? item->property("text").toString() : QStringLiteral("<none>"); }
  QQuickItem* inAlbum(const QString& albumId, const QString& name) {
    return findVisible(ui().item(QStringLiteral("queueAlbum_") + albumId), name);
  }
  QString stateShown(const QString& albumId) {
    return text(findVisible(inAlbum(albumId, QStringLiteral("albumState")), QStringLiteral("stateText")));
  }
  QString mainButtonText() { return text(ui().item(QStringLiteral("mainButton"))); }
  // Presses the visible, enabled item once it has stopped moving.
  bool press(QQuickItem* item) {
    if (!item || !item->isEnabled()) return false;
    ui().clickAt(settledCentre(item));
    return true;
  }

  // A purchase of albums of two tracks whose audio and booklets the file server sends,
  // slowly when asked (so that a pause finds downloads under way).
  QString purchase(const QString& name, int albums, bool slow = false) {
    Json token = f->token(name, albums, 2);
    for (auto& audio : token["audios"]) {
      const QString path = QUrl(QString::fromStdString(audio["url"].get<std::string>())).path();
      audio["url"] = files->url(path).toStdString();
      FileFaults faults;
      if (slow) {
        // About two seconds a file.
        faults.dripBytes = int(std::max<qsizetype>(1, m_flac.size() / 40));
        faults.dripIntervalMs = 50;
      }
      files->addFile(path, m_flac, faults);
    }
    for (auto& album : token["metadata"]["albums"])
      for (auto& goodie : album["goodies"]) {
        const QString path =
            QStringLiteral("/goodies/%1.pdf").arg(QString::fromStdString(album["id"].get<std::string>()));
        goodie["url"] = files->url(path).toStdString();
        files->addFile(path, "%PDF-1.4\n% booklet\n" + QByteArray(4000, 'b'));
      }
    f->store->addToken(name, token);
    fireAndForget(purchaseIntake().updateOrderProducts(name), QStringLiteral("test"));
    return QString::fromStdString(token["audios"][0]["url"].get<std::string>());
  }
  // Reviews what waits and adds it to the queue with the default format.
  bool addToQueue(int albums) {
    if (!ui().waitForItem(QStringLiteral("awaitingView"))) return false;
    if (!ui().waitUntil([&] { return downloadLists().awaitingCount() == albums; })) return false;
    QQuickItem* add = ui().waitForItem(QStringLiteral("addToQueueButton"));
    if (!press(add)) return false;
    return ui().waitUntil(
        [&] { return !ui().item(QStringLiteral("awaitingLayer")) && downloadLists().downloadList().size() == albums; });
  }
  bool allFinished(std::chrono::milliseconds timeout = 60s) {
    return ui().waitUntil(
        [&] {
          for (const auto& a : downloadLists().downloadList())
            if (a->currentState != PS::finished) return false;
          return !downloadQueue().hasActiveWork();
        },
        timeout);
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(m_fixtures.isValid());
    const QString flac = m_fixtures.path() + QStringLiteral("/cd.flac");
    QVERIFY(makeFlac(flac, 44100, 16));
    QFile file(flac);
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_flac = file.readAll();
    platform::PluginRegistry::instance().registerPlugin(std::make_shared<host::QtFfmpegRunner>());
  }
  void cleanupTestCase() { platform::PluginRegistry::instance().clear(); }

  void init() {
    failOnWarnings();
    files = std::make_unique<FileServer>();
    QVERIFY(files->start());
    HarnessOptions options;
    options.realPipeline = true;
    options.retryDelay = 50ms;
    f = std::make_unique<ScreenFixture>(options);
    chooser = std::make_unique<PluginGuard<platform::FileChooser>>(std::make_shared<FakeFileChooser>());
    opener = std::make_unique<PluginGuard<platform::UrlOpener>>(std::make_shared<FakeUrlOpener>());
    home = std::make_unique<HomeController>(f->registry());
    ui().load(QStringLiteral("views/home/HomeView.qml"),
              {{QStringLiteral("controller"), QVariant::fromValue(home.get())}});
    QVERIFY(ui().waitForItem(QStringLiteral("downloadsView")));
    // Short, so that the test waits for its end instead of a second.
    queue().busyGuard = 500ms;
  }
  void cleanup() {
    ui().grabIfFailed();
    f->ui.reset();
    home.reset();
    opener.reset();
    chooser.reset();
    f.reset();
    files.reset();
  }

  // Review, add, start; within the busy guard the button does nothing; pause,
  // resume; the finished album opens its folder.
  void startPauseResumeAndOpenFolder() {
    QVERIFY(ui().item(QStringLiteral("emptyQueue")));
    QCOMPARE(mainButtonText(), qtTrId("btn_start_download"));
    QVERIFY(!ui().item(QStringLiteral("clearQueueButton"))->isEnabled());
    QVERIFY(!ui().item(QStringLiteral("removeFinishedButton"))->isEnabled());

    purchase(QStringLiteral("tok"), 2, /*slow=*/true);
    QVERIFY(addToQueue(2));
    const QString a1 = downloadLists().downloadList()[0]->id;
    QVERIFY(ui().waitForItem(QStringLiteral("queueAlbum_") + a1));
    QVERIFY(!ui().item(QStringLiteral("emptyQueue")));
    QCOMPARE(stateShown(a1), QString());  // idle shows no label
    QVERIFY(!inAlbum(a1, QStringLiteral("albumProgress")));

    QVERIFY(ui().click(QStringLiteral("mainButton")));
    // Within the guard a press does nothing (a pause would take effect at once).
    QVERIFY(queue().isBusy());
    QVERIFY(ui().click(QStringLiteral("mainButton")));
    QVERIFY(!downloadQueue().isPaused());
    QTRY_VERIFY(!queue().isBusy());
    QVERIFY(!downloadQueue().isPaused());
    QTRY_COMPARE(mainButtonText(), qtTrId("btn_pause_download"));
    QTRY_COMPARE(stateShown(a1), qtTrId("state_in_progress").toUpper());
    QVERIFY(ui().waitForItem(QStringLiteral("albumProgress")));
    QVERIFY(ui().waitUntil([&] { return !text(ui().item(QStringLiteral("overallProgress"))).isEmpty(); }));

    QVERIFY(ui().click(QStringLiteral("mainButton")));
    QTRY_VERIFY(downloadQueue().isPaused());
    QTRY_COMPARE(mainButtonText(), qtTrId("btn_resume_download"));
    QTRY_VERIFY(!ui().item(QStringLiteral("overallProgress")));

    // Resumed from the keyboard once the guard is over.
    QTRY_VERIFY(!queue().isBusy());
    QQuickItem* mainButton = ui().item(QStringLiteral("mainButton"));
    mainButton->forceActiveFocus(Qt::TabFocusReason);
    ui().press(Qt::Key_Space);
    QTRY_VERIFY(!downloadQueue().isPaused());
    QVERIFY(allFinished());
    QTRY_COMPARE(mainButtonText(), qtTrId("btn_start_download"));
    QTRY_COMPARE(stateShown(a1), qtTrId("state_ready").toUpper());
    QVERIFY(!inAlbum(a1, QStringLiteral("albumProgress")));
    QVERIFY(ui().item(QStringLiteral("removeFinishedButton"))->isEnabled());

    QQuickItem* openFolder = inAlbum(a1, QStringLiteral("openFolderButton"));
    QVERIFY(openFolder);
    QAccessible::setActive(true);
    QCOMPARE(QAccessible::queryAccessibleInterface(openFolder)->text(QAccessible::Name), qtTrId("a11y_open_folder"));
    QVERIFY(press(openFolder));
    QTRY_COMPARE(urls().opened.size(), 1);
    const QUrl opened = urls().opened.first();
    QVERIFY(opened.isLocalFile());
    QCOMPARE(opened, QUrl::fromLocalFile(*downloadLists().downloadList()[0]->outputFolder));
    QVERIFY(QFileInfo(opened.toLocalFile()).isDir());

    // The ended albums go; the queue is empty again.
    QVERIFY(ui().click(QStringLiteral("removeFinishedButton")));
    QTRY_VERIFY(ui().item(QStringLiteral("emptyQueue")));
    QVERIFY(downloadLists().downloadList().isEmpty());
  }

  // A track the server refuses ends its album in error with the retry
  // button; once the file is there again, retry finishes the album.
  void retryAfterError() {
    const QString firstTrack = purchase(QStringLiteral("tok"), 1);
    files->setFaults(QUrl(firstTrack).path(), FileFaults{.status = 404});
    QVERIFY(addToQueue(1));
    const QString a1 = downloadLists().downloadList()[0]->id;
    QVERIFY(ui().click(QStringLiteral("mainButton")));
    QTRY_COMPARE_WITH_TIMEOUT(stateShown(a1), qtTrId("state_error").toUpper(), 30000);
    // The album reads error from the first refusal on; the automatic retries
    // run out before the user steps in.
    QTRY_VERIFY_WITH_TIMEOUT(!downloadQueue().hasActiveWork(), 30000);
    QCOMPARE(stateShown(a1), qtTrId("state_error").toUpper());
    QVERIFY(!inAlbum(a1, QStringLiteral("openFolderButton")));
    QQuickItem* retry = inAlbum(a1, QStringLiteral("retryButton"));
    QVERIFY(retry);
    // "Empty downloaded content" stays off while the only ended album failed.
    QVERIFY(!ui().item(QStringLiteral("removeFinishedButton"))->isEnabled());

    // The failed track shows its state in the opened line.
    QVERIFY(press(inAlbum(a1, QStringLiteral("albumChevron"))));
    QTRY_VERIFY(downloadLists().downloadList()[0]->isExpanded);
    const QString trackId = QString::number(1001);
    QTRY_COMPARE(text(findVisible(inAlbum(a1, QStringLiteral("queueTrack_") + trackId), QStringLiteral("stateText"))),
                 qtTrId("state_error").toUpper());

    files->setFaults(QUrl(firstTrack).path(), {});
    QVERIFY(press(retry));
    QVERIFY(allFinished());
    QTRY_COMPARE(stateShown(a1), qtTrId("state_ready").toUpper());
    QVERIFY(!inAlbum(a1, QStringLiteral("retryButton")));
  }

  // The store asks to wait: the album's line says so with the time left,
  // then downloads on and finishes.
  void storeWaitInTheAlbumLine() {
    const QString firstTrack = purchase(QStringLiteral("tok"), 1);
    FileFaults busy;
    busy.status = 503;
    busy.statusTimes = 1;
    busy.retryAfter = "3";
    files->setFaults(QUrl(firstTrack).path(), busy);
    QVERIFY(addToQueue(1));
    const QString a1 = downloadLists().downloadList()[0]->id;
    QVERIFY(ui().click(QStringLiteral("mainButton")));
    const QString waiting = qtTrId("state_waiting_store").toUpper().arg(QString());
    QTRY_VERIFY_WITH_TIMEOUT(stateShown(a1).startsWith(waiting), 10000);
    QVERIFY2(stateShown(a1).contains(QStringLiteral("0:0")), qPrintable(stateShown(a1)));
    QVERIFY(allFinished());
    QTRY_COMPARE(stateShown(a1), qtTrId("state_ready").toUpper());
  }

  void clearQueue_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }
  void clearQueue() {
    QFETCH(bool, answer);
    downloadLists().setDownloadList(f->albums(2));
    downloadLists().refreshListCount();
    QVERIFY(ui().waitForItem(QStringLiteral("queueAlbum_") + downloadLists().downloadList()[1]->id));
    f->services->dialogs->clearQueueAnswer = answer;
    QVERIFY(ui().click(QStringLiteral("clearQueueButton")));
    QTRY_COMPARE(f->services->dialogs->clearQueueDialogs, 1);
    // The answer is acted on as the dialog closes, so no wait is needed to
    // see that a no left the list whole.
    QCOMPARE(downloadLists().downloadList().size(), answer ? 0 : 2);
    if (answer) {
      QTRY_VERIFY(ui().item(QStringLiteral("emptyQueue")));
      QTRY_VERIFY(!ui().item(QStringLiteral("clearQueueButton"))->isEnabled());
    } else {
      QVERIFY(!ui().item(QStringLiteral("emptyQueue")));
    }
  }

  // What assistive tools do: every control of the queue does through its
  // accessibility action what a click does, and reports the state it has.
  void accessibleActionsActLikeClicks() {
    downloadLists().setDownloadList(f->albums(2));
    downloadLists().refreshListCount();
    const QString a1 = downloadLists().downloadList()[0]->id;
    QVERIFY(ui().waitForItem(QStringLiteral("queueAlbum_") + downloadLists().downloadList()[1]->id));
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const auto choice = [&](int n) { return ui().item(QStringLiteral("simultaneous_%1").arg(n)); };
    const auto onlyChecked = [&](int n) {
      for (int i = 1; i <= 5; ++i)
        if (UiHarness::accessibleChecked(choice(i)) != (i == n)) return false;
      return downloadQueue().simultaneousDownloads() == n;
    };
    struct Case {
      const char* what;
      std::function<QQuickItem*()> control;
      QString action;
      std::function<bool()> done;
    };
    const QList<Case> cases{
        {"chevron opens", [&] { return inAlbum(a1, QStringLiteral("albumChevron")); }, press,
         [&] { return downloadLists().downloadList()[0]->isExpanded; }},
        {"chevron closes", [&] { return inAlbum(a1, QStringLiteral("albumChevron")); }, press,
         [&] { return !downloadLists().downloadList()[0]->isExpanded; }},
        // The first sort is by title upwards, as the list is; the second turns it.
        {"sort", [&] { return ui().item(QStringLiteral("sortButton")); }, press,
         [&] { return downloadLists().downloadList()[0]->title == QStringLiteral("Album 1"); }},
        {"sort back", [&] { return ui().item(QStringLiteral("sortButton")); }, press,
         [&] { return downloadLists().downloadList()[0]->title == QStringLiteral("Album 2"); }},
        {"choice 3 pressed", [&] { return choice(3); }, press, [&] { return onlyChecked(3); }},
        {"choice 4 toggled", [&] { return choice(4); }, toggle, [&] { return onlyChecked(4); }},
        {"choice 4 toggled again stays", [&] { return choice(4); }, toggle, [&] { return onlyChecked(4); }},
        {"clear queue asks", [&] { return ui().item(QStringLiteral("clearQueueButton")); }, press,
         [&] { return f->services->dialogs->clearQueueDialogs == 1; }},
    };
    for (const Case& c : cases) {
      QVERIFY2(ui().accessibleAction(c.control(), c.action), c.what);
      QVERIFY2(ui().waitUntil(c.done), c.what);
    }
  }

  // Tab reaches the sort button, every album's chevron, the selector and the
  // enabled buttons, each named; Space chooses a count and Enter opens a line.
  void keyboardReachesEveryControl() {
    downloadLists().setDownloadList(f->albums(2));
    downloadLists().refreshListCount();
    const QString a1 = downloadLists().downloadList()[0]->id;
    QVERIFY(ui().waitForItem(QStringLiteral("queueAlbum_") + downloadLists().downloadList()[1]->id));
    QAccessible::setActive(true);
    const QStringList expected{"sortButton",     "albumChevron",     "simultaneous_1",
                               "simultaneous_2", "simultaneous_3",   "simultaneous_4",
                               "simultaneous_5", "clearQueueButton", "mainButton"};
    QStringList reached;
    int chevrons = 0;
    for (int i = 0; i < 40 && reached.size() < expected.size(); ++i) {
      ui().press(Qt::Key_Tab);
      QQuickItem* focused = ui().view().activeFocusItem();
      QVERIFY(focused);
      const QString name = focused->objectName();
      QVERIFY2(name != QLatin1String("removeFinishedButton"), "a disabled button takes the focus");
      if (name == QLatin1String("albumChevron") && ++chevrons == 1) {
        ui().press(Qt::Key_Return);
        QTRY_VERIFY(downloadLists().downloadList()[0]->isExpanded);
      }
      if (!expected.contains(name) || reached.contains(name)) continue;
      reached << name;
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(focused);
      QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), qPrintable(name));
      if (name == QLatin1String("simultaneous_3")) {
        ui().press(Qt::Key_Space);
        QTRY_COMPARE(downloadQueue().simultaneousDownloads(), 3);
      }
    }
    QCOMPARE(chevrons, 2);
    QVERIFY(inAlbum(a1, QStringLiteral("queueTrack_1001")));
    reached.sort();
    QStringList all = expected;
    all.sort();
    QCOMPARE(reached, all);
  }

  // The selector changes the running limit; the opened state of a line
  // stays with its album while the list changes.
  void selectorAndExpandedLines() {
    downloadLists().setDownloadList(f->albums(3));
    downloadLists().refreshListCount();
    const QString a2 = downloadLists().downloadList()[1]->id;
    QVERIFY(ui().waitForItem(QStringLiteral("queueAlbum_") + a2));
    QVERIFY(ui().click(QStringLiteral("simultaneous_4")));
    QTRY_COMPARE(downloadQueue().simultaneousDownloads(), 4);
    QCOMPARE(f->services->manager->maxConcurrentDownloads(), 4);
    QCOMPARE(f->services->settings().simultaneousDownload(), 2);
    QAccessible::setActive(true);
    QAccessibleInterface* four = QAccessible::queryAccessibleInterface(ui().item(QStringLiteral("simultaneous_4")));
    QVERIFY(four->state().checked);

    QVERIFY(press(inAlbum(a2, QStringLiteral("albumChevron"))));
    QTRY_VERIFY(inAlbum(a2, QStringLiteral("queueTrack_2001")));
    QVERIFY(downloadLists().downloadList()[1]->isExpanded);
    // Sorting rebuilds the order; the line keeps its content open.
    QVERIFY(ui().click(QStringLiteral("sortButton")));
    QVERIFY(ui().click(QStringLiteral("sortButton")));
    QTRY_COMPARE(downloadLists().downloadList()[0]->title, QStringLiteral("Album 3"));
    QTRY_VERIFY(inAlbum(a2, QStringLiteral("queueTrack_2001")));
  }

  // A long queue: the list makes lines for what it shows, not for every album
  // (lines without a height at first would make it make all of them, and
  // drop all but the shown ones at once).
  void longQueueMakesOnlyShownLines() {
    AlbumList albums = f->albums(300, 1);
    albums[1]->isExpanded = true;
    downloadLists().setDownloadList(albums);
    downloadLists().refreshListCount();
    // The queue page is made anew each time it is chosen.
    home->menuChanged(1);
    QVERIFY(ui().waitUntil([&] { return !ui().item(QStringLiteral("downloadsView")); }));
    QTest::qWait(100);
    DroppedLines dropped;
    qApp->installEventFilter(&dropped);
    home->menuChanged(0);
    QVERIFY(ui().waitForItem(QStringLiteral("queueAlbum_") + albums[0]->id));
    QTRY_VERIFY(inAlbum(albums[1]->id, QStringLiteral("queueTrack_") + albums[1]->tracks[0]->trackId));
    QTest::qWait(100);
    qApp->removeEventFilter(&dropped);
    QVERIFY2(dropped.count < 5, qPrintable(QString::number(dropped.count)));
  }
};

QTEST_MAIN(TestUiDownloads)
#include "test_ui_downloads.moc"
