#include "fake_plugins.h"
#include "fake_store.h"
#include "hung_server.h"
#include "store_fixtures.h"
#include "ui_harness.h"

#include "core/globals.h"
#include "core/network/http.h"
#include "core/registry.h"
#include "my_app.h"
#include "services/download/download_lists_service.h"
#include "services/startup/startup_service.h"
#include "services/update/update_check.h"
#include "views/home/home_controller.h"
#include "views/splash/splash_controller.h"

#include <QCoroTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;

namespace {

// The start-up service's check, held until the test lets it answer.
class GatedStartup : public StartupService {
 public:
  explicit GatedStartup(Registry&) {}
  QCoro::Task<bool> startupCheck() override {
    while (!open) co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    co_return result;
  }
  QCoro::Task<> deletePartialFiles(QString) override { co_return; }
  static inline bool open = false;
  static inline bool result = true;
};

}  // namespace

// The application's root in a window, on the real services: the splash, the
// start-up sequence and the way to "/home".
class TestUiApp : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  std::unique_ptr<test::FakeStore> store;
  std::shared_ptr<test::FakePackageInfo> package;
  std::unique_ptr<test::PluginGuard<platform::FolderPaths>> folders;
  std::unique_ptr<test::UiHarness> ui;
  std::unique_ptr<Registry> registry;
  std::unique_ptr<MyAppState> state;
  Globals globals;

  void start() {
    registry = std::make_unique<Registry>();
    registry->putInstance<Globals>(&globals);
    state = std::make_unique<MyAppState>(*registry);
  }
  void show() {
    ui = std::make_unique<test::UiHarness>(registry.get());
    ui->load(QStringLiteral("MyApp.qml"), {{QStringLiteral("appState"), QVariant::fromValue(state.get())}});
  }

 private Q_SLOTS:
  void initTestCase() {
    store = std::make_unique<test::FakeStore>();
    qputenv("ZEMBRA_STORE_API", store->apiBase().toUtf8());
    qputenv("ZEMBRA_UPDATE_URL", "http://127.0.0.1:9");  // nothing listens: no update
    qputenv("ZEMBRA_ANALYTICS_TOKEN", "");
    package = test::FakePackageInfo::install();
    folders =
        std::make_unique<test::PluginGuard<platform::FolderPaths>>(std::make_shared<test::FakeFolderPaths>(dir.path()));
    globals.appSupportPath = dir.path() + QStringLiteral("/support");
  }
  void init() { test::failOnWarnings(); }
  void cleanup() {
    if (ui) ui->grabIfFailed();
    ui.reset();
    state.reset();
    registry.reset();
    globals.token.reset();
    globals.userAgent.reset();
  }

  // A launch link: the splash shows, the purchase is resolved, and "/home"
  // comes with its albums already waiting; the splash and its controller go.
  // The update check never holds the start: with an update server that
  // accepts the connection and never answers, home comes while the check
  // still waits, and the check gives up on its own later.
  void splashToHome_data() {
    QTest::addColumn<QString>("updateServer");
    QTest::newRow("refused") << "refused";
    QTest::newRow("never answers") << "never answers";
  }
  void splashToHome() {
    QFETCH(QString, updateServer);
    std::unique_ptr<test::HungServer> hung;
    if (updateServer == QLatin1String("never answers")) {
      hung = std::make_unique<test::HungServer>(test::HungServer::Mode::silent);
      qputenv("ZEMBRA_UPDATE_URL", hung->origin().toUtf8());
      http::setDefaultLimits({std::chrono::seconds(3), std::chrono::seconds(3), http::kDefaultLimits.maxBody});
    }
    const auto restore = qScopeGuard([] {
      qputenv("ZEMBRA_UPDATE_URL", "http://127.0.0.1:9");
      http::setDefaultLimits(http::kDefaultLimits);
    });
    QPointer<UpdateCheck> check;
    store->addToken(QStringLiteral("tok-ui"), store->withCovers(test::fixtures::tokenJson(
                                                  QStringLiteral("tok-ui"), 2, 2, store->baseUrl().toString())));
    globals.token = QStringLiteral("tok-ui");
    start();
    int waitingWhenHome = -1;
    connect(state->navigator(), &Navigator::currentRouteChanged, this, [&]() {
      if (state->navigator()->currentRoute() != QLatin1String("/home")) return;
      waitingWhenHome = registry->find<DownloadListsService>().awaitingCount();
      check = QCoreApplication::instance()->findChild<UpdateCheck*>(QString(), Qt::FindDirectChildrenOnly);
    });
    show();
    QVERIFY(ui->waitForItem(QStringLiteral("splashView")));
    QPointer<QObject> splash = &registry->find<SplashController>();

    QVERIFY(ui->waitForItem(QStringLiteral("homeView"), std::chrono::seconds(15)));
    QCOMPARE(state->navigator()->stack(), QStringList{QStringLiteral("/home")});
    QCOMPARE(waitingWhenHome, 2);
    QCOMPARE(globals.userAgent.value_or(QString()),
             QStringLiteral("ZembraDownloader/1.0.0 (linux, Debian GNU/Linux 12 (bookworm))"));
    QVERIFY(!globals.token);
    QVERIFY(!registry->isRegistered<SplashController>());
    QVERIFY(registry->isRegistered<HomeController>());
    QTRY_VERIFY(!ui->item(QStringLiteral("splashView")));
    QTRY_VERIFY(splash.isNull());
    if (hung) {
      QVERIFY2(check, "the update check was over before home came");
      QCOMPARE(hung->connectionsSeen(), 1);
      QTRY_VERIFY_WITH_TIMEOUT(check.isNull(), 10000);
    }
  }

  // A failed start-up check shows the connection error; closing it ends the
  // application with status 69.
  void failedStartupEndsWith69() {
    start();
    registry->lazyPut<StartupService, GatedStartup>();
    GatedStartup::open = false;
    GatedStartup::result = false;
    show();
    QVERIFY(ui->waitForItem(QStringLiteral("splashView")));
    int status = -1;
    registry->find<SplashController>().exitApplication = [&status](int code) { status = code; };
    GatedStartup::open = true;

    QQuickItem* title = ui->waitForItem(QStringLiteral("dialogTitle"));
    QVERIFY(title);
    QCOMPARE(title->property("text").toString(), qtTrId("error_connect_title"));
    QTest::qWait(50);
    QCOMPARE(status, -1);  // nothing ends before the user has read it
    QVERIFY(ui->click(QStringLiteral("dialogConfirm")));
    QTRY_COMPARE(status, 69);
    QCOMPARE(state->navigator()->currentRoute(), QStringLiteral("/splash"));
  }
};

QTEST_MAIN(TestUiApp)
#include "test_ui_app.moc"
