/*
 * Runs the real Navigator and RouteStack.qml over two test routes and compares three things after
 * each move: the route stack, the controllers in the registry and the pages in the window.
 * Controllers are numbered in the order they are made, and pages are looked up by that number, so
 * a rebuilt page can be told from a kept one. The registry is made first, then the navigator on
 * it, then the window that shows the navigator; cleanup goes the other way round.
 */
#include "ui_harness.h"

#include "core/base_controller.h"
#include "core/navigation/navigator.h"
#include "core/registry.h"

#include <QPointer>
#include <QTest>

using namespace zd;

namespace {

// Carries its number in the object name: the page that belongs to controller "a1" is looked up as
// "page-a1".
class PageController : public BaseController {
 public:
  explicit PageController(const QString& name) : BaseController(QStringLiteral("Test")) { setObjectName(name); }
};
// The registry is asked for controllers by type, so each route needs a type of its own.
class ControllerA : public PageController {
  using PageController::PageController;
};
class ControllerB : public PageController {
  using PageController::PageController;
};

}  // namespace

// A page area of named routes, as the home shell uses it: each route's page
// is built with its own controller, covered pages are hidden, removed pages
// and their controllers go.
class TestUiRoutes : public QObject {
  Q_OBJECT
  std::unique_ptr<test::UiHarness> ui;
  std::unique_ptr<Registry> registry;
  std::unique_ptr<Navigator> navigator;
  // Counts controllers over both routes. Pushing /b over the first page gives a1 and b2, and a new
  // /a after that gives a3.
  int made = 0;

  QString page() const {
    return QStringLiteral("file:") + qEnvironmentVariable("ZD_SOURCE_DIR") +
           QStringLiteral("/tests/ui/foundation/RoutePage.qml");
  }

 private Q_SLOTS:
  void init() {
    test::failOnWarnings();
    made = 0;
    registry = std::make_unique<Registry>();
    // Captured by value in the route lambdas, which run after init() has returned.
    auto nameFor = [this](const char* route) { return QString::fromLatin1(route) + QString::number(++made); };
    QList<RouteDefinition> routes{
        {QStringLiteral("/a"), page(), Navigator::Zoom,
         [nameFor](RouteScope& s) {
           s.put<ControllerA>(QStringLiteral("controller"),
                              [nameFor](Registry&) { return std::make_unique<ControllerA>(nameFor("a")); });
         }},
        {QStringLiteral("/b"), page(), Navigator::Zoom,
         [nameFor](RouteScope& s) {
           s.put<ControllerB>(QStringLiteral("controller"),
                              [nameFor](Registry&) { return std::make_unique<ControllerB>(nameFor("b")); });
         }},
    };
    navigator = std::make_unique<Navigator>(*registry, routes, QStringLiteral("/a"));
    ui = std::make_unique<test::UiHarness>();
    ui->load(QStringLiteral("core/navigation/RouteStack.qml"),
             {{QStringLiteral("navigator"), QVariant::fromValue(navigator.get())}});
  }
  void cleanup() {
    ui->grabIfFailed();
    ui.reset();
    navigator.reset();
    registry.reset();
  }

  void pushCoversAndPopReveals() {
    QVERIFY(ui->waitForItem(QStringLiteral("page-a1")));
    // A QPointer turns null when its object is destroyed, so the test can watch the controller's
    // life without holding it.
    QPointer<QObject> a1 = &registry->find<ControllerA>();
    QVERIFY(navigator->push(QStringLiteral("/b")));
    QVERIFY(ui->waitForItem(QStringLiteral("page-b2")));
    // Once in place, only the top page shows and has the keyboard.
    QTRY_VERIFY(!ui->item(QStringLiteral("page-a1")));
    // The focus may sit on the page itself or on an item inside its focus scope.
    QTRY_VERIFY(ui->item(QStringLiteral("page-b2"))->hasActiveFocus() ||
                ui->item(QStringLiteral("page-b2"))->scopedFocusItem());
    ui->press(Qt::Key_Tab);
    QTRY_VERIFY(ui->item(QStringLiteral("field-page-b2"))->hasActiveFocus());

    QPointer<QObject> b2 = &registry->find<ControllerB>();
    QVERIFY(navigator->pop());
    // The registration must be gone as soon as pop() returns, while the controller's deletion may
    // follow later and is waited for.
    QVERIFY(!registry->isRegistered<ControllerB>());
    QVERIFY(ui->waitForItem(QStringLiteral("page-a1")));
    QTRY_VERIFY(b2.isNull());
    // object() finds hidden items as well, so null proves that the page was removed and not just
    // covered.
    QVERIFY(!ui->object(QStringLiteral("page-b2")));
    QVERIFY(a1);
  }

  // The queue page is pushed again and everything below removed: a fresh
  // page with a fresh controller, the old pages and controllers gone.
  void pushAndRemoveAll() {
    QVERIFY(ui->waitForItem(QStringLiteral("page-a1")));
    QPointer<QObject> a1 = &registry->find<ControllerA>();
    QVERIFY(navigator->push(QStringLiteral("/b")));
    QPointer<QObject> b2 = &registry->find<ControllerB>();
    QVERIFY(navigator->pushAndRemoveAll(QStringLiteral("/a")));
    QCOMPARE(navigator->stack(), QStringList{QStringLiteral("/a")});
    // The number 3 shows a newly made controller. It must be found at once, even if the old one of
    // the same type has not been deleted yet.
    QCOMPARE(registry->find<ControllerA>().objectName(), QStringLiteral("a3"));
    QVERIFY(ui->waitForItem(QStringLiteral("page-a3")));
    QTRY_VERIFY(a1.isNull() && b2.isNull());
    QTRY_VERIFY(!ui->object(QStringLiteral("page-a1")) && !ui->object(QStringLiteral("page-b2")));
  }
};

QTEST_MAIN(TestUiRoutes)
#include "test_ui_routes.moc"
