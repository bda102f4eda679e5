// The home shell's rules without a view: menu selection and page switching,
// the awaiting layer, the drag zone of the app bar.

#include "core/navigation/navigator.h"
#include "orchestration_harness.h"
#include "services/download/purchase_intake.h"
#include "store_fixtures.h"
#include "views/downloads/downloads_controller.h"
#include "views/home/home_controller.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace zd;
using namespace zd::test;

class TestHomeController : public QObject {
  Q_OBJECT
  std::unique_ptr<OrchestrationHarness> h;
  std::unique_ptr<HomeController> home;

  AlbumList albums(int count) {
    return intake::buildAlbums(
        {Token::fromJson(fixtures::tokenJson(QStringLiteral("p"), count, 2, QStringLiteral("http://127.0.0.1:9")))},
        QStringLiteral("FLAC"), h->music());
  }
  // As the intake leaves them: listed and counted.
  void waiting(const AlbumList& list) {
    h->lists->setAwaitingList(list);
    h->lists->refreshListCount();
  }

 private Q_SLOTS:
  void init() {
    h = std::make_unique<OrchestrationHarness>();
    home = std::make_unique<HomeController>(h->registry);
    // The shell's view starts the page area; here the test does.
    home->pages()->start();
  }
  void cleanup() {
    home.reset();
    h.reset();
  }

  // A sequence of menu choices: the selected entry and the pages after it.
  void menuChanged_data() {
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("stack");
    QTest::addColumn<bool>("freshQueue");
    QTest::addColumn<int>("announced");  // selectedMenuChanged emissions
    const QStringList queue{QStringLiteral("/downloads")};
    const QStringList settings{QStringLiteral("/settings")};
    QTest::newRow("queue again does nothing") << QList<int>{0} << 0 << queue << false << 0;
    QTest::newRow("settings replaces the queue") << QList<int>{1} << 1 << settings << false << 1;
    QTest::newRow("settings twice") << QList<int>{1, 1} << 1 << settings << false << 1;
    QTest::newRow("back to a new queue") << QList<int>{1, 0} << 0 << queue << true << 2;
    QTest::newRow("no such entry") << QList<int>{2} << 0 << queue << false << 0;
    QTest::newRow("no such entry on settings") << QList<int>{1, -1} << 1 << settings << false << 1;
  }
  void menuChanged() {
    QFETCH(QList<int>, choices);
    QFETCH(int, selected);
    QFETCH(QStringList, stack);
    QFETCH(bool, freshQueue);
    QFETCH(int, announced);
    QCOMPARE(home->pages()->stack(), QStringList{QStringLiteral("/downloads")});
    QPointer<QObject> firstQueue = &h->registry.find<DownloadsController>();
    QSignalSpy changes(home.get(), &HomeController::selectedMenuChanged);
    for (int choice : choices) home->menuChanged(choice);
    QCOMPARE(home->selectedMenu(), selected);
    QCOMPARE(home->pages()->stack(), stack);
    if (stack.first() == QLatin1String("/downloads")) {
      // Without a view a removed route goes at the next turn of the loop.
      QTRY_COMPARE(firstQueue.isNull(), freshQueue);
      // Lookups find the controller of the queue page shown now.
      QObject* shown = home->pages()->current()->controller(QStringLiteral("controller"));
      QVERIFY(shown);
      QCOMPARE(static_cast<QObject*>(&h->registry.find<DownloadsController>()), shown);
      if (!freshQueue) QCOMPARE(shown, firstQueue.data());
    } else {
      QTRY_VERIFY(firstQueue.isNull());
      QVERIFY(!h->registry.isRegistered<DownloadsController>());
    }
    // Only real changes are announced.
    QCOMPARE(changes.size(), announced);
  }

  // A click on the selected entry still refreshes its observers, and nothing else.
  void selectMenuRefreshes() {
    QSignalSpy changes(home.get(), &HomeController::selectedMenuChanged);
    RouteEntry* page = home->pages()->current();
    home->selectMenu(0);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(home->pages()->current(), page);
  }

  // The intake's request shows the queue, from the settings too.
  void intakeShowsTheQueue() {
    home->menuChanged(1);
    Q_EMIT h->intake->showDownloadsRequested();
    QCOMPARE(home->selectedMenu(), 0);
    QCOMPARE(home->pages()->stack(), QStringList{QStringLiteral("/downloads")});
  }

  // The awaiting layer opens while albums wait, with a fresh review each time.
  void awaitingLayer() {
    QSignalSpy shows(home.get(), &HomeController::showsAwaitingChanged);
    QVERIFY(!home->showsAwaiting());
    QVERIFY(home->awaitingPages()->stack().isEmpty());

    waiting(albums(2));
    QCOMPARE(home->awaitingCount(), 2);
    QVERIFY(home->showsAwaiting());
    QCOMPARE(home->awaitingPages()->stack(), QStringList{QStringLiteral("/awaiting")});
    QPointer<RouteEntry> first = home->awaitingPages()->current();

    waiting(albums(3));  // more albums: the same review
    QCOMPARE(home->awaitingPages()->current(), first.data());

    waiting({});
    QVERIFY(!home->showsAwaiting());
    QVERIFY(home->awaitingPages()->stack().isEmpty());
    QTRY_VERIFY(first.isNull());

    waiting(albums(1));
    QCOMPARE(home->awaitingPages()->stack(), QStringList{QStringLiteral("/awaiting")});
    QCOMPARE(shows.size(), 3);
  }

  // Albums already waiting when the shell is built open the layer at once.
  void awaitingBeforeTheShell() {
    home.reset();
    waiting(albums(1));
    home = std::make_unique<HomeController>(h->registry);
    QVERIFY(home->showsAwaiting());
    QCOMPARE(home->awaitingPages()->stack(), QStringList{QStringLiteral("/awaiting")});
  }

  void dragZone_data() {
    QTest::addColumn<qreal>("x");
    QTest::addColumn<bool>("moves");
    QTest::newRow("logo box") << 50.0 << false;
    QTest::newRow("logo box's end") << 100.0 << false;
    QTest::newRow("just after the logo") << 100.5 << true;
    QTest::newRow("title") << 600.0 << true;
    QTest::newRow("just before the buttons") << 1129.5 << true;
    QTest::newRow("buttons' start") << 1130.0 << false;
    QTest::newRow("close button") << 1270.0 << false;
  }
  void dragZone() {
    QFETCH(qreal, x);
    QFETCH(bool, moves);
    QCOMPARE(HomeController::isDragZone(x, 1280), moves);
  }
};

QTEST_MAIN(TestHomeController)
#include "test_home_controller.moc"
