/*
 * Drives a Navigator through route operations and compares its stack, its return values and the
 * registry with what each case expects. The routes build probe controllers that count their
 * creation, onInit, onClose and destruction in two Counts held by the fixture, a for ProbeA and b
 * for ProbeB. A test makes a Registry and then a Navigator on it, performs operations, and reads
 * the counters, the current entry and the registry. Destruction may come after the operation that
 * caused it, so checks on it wait with the QTRY macros.
 */
#include "core/base_controller.h"
#include "core/navigation/navigator.h"
#include "core/registry.h"

#include <QPointer>
#include <QTest>

using namespace zd;

namespace {

// The number of probes alive is made minus gone; operations() adds this up over both probe types.
struct Counts {
  int made = 0, inits = 0, closes = 0, gone = 0;
};

// Holds a reference and not a copy of the counters, because gone is raised in the destructor and
// must still be readable once the probe no longer exists.
class Probe : public BaseController {
 public:
  explicit Probe(Counts& counts) : BaseController(QStringLiteral("Probe")), m_counts(counts) { ++m_counts.made; }
  ~Probe() override { ++m_counts.gone; }
  void onInit() override { ++m_counts.inits; }
  void onClose() override { ++m_counts.closes; }

 private:
  Counts& m_counts;
};
// ProbeA and ProbeB add nothing to Probe but a distinct type, which registry lookups such as
// find<ProbeA>() and isRegistered<ProbeB>() need to tell the two routes apart.
class ProbeA : public Probe {
  using Probe::Probe;
};
class ProbeB : public Probe {
  using Probe::Probe;
};

}  // namespace

class TestNavigator : public QObject {
  Q_OBJECT
  Counts a, b;

  // The factories capture this and hand out references to a and b, so the fixture must outlive the
  // navigators; they are locals of the test functions, so it does.
  QList<RouteDefinition> routes() {
    return {
        {QStringLiteral("/a"), QStringLiteral("A.qml"), Navigator::Zoom,
         [this](RouteScope& s) {
           s.put<ProbeA>(QStringLiteral("controller"), [this](Registry&) { return std::make_unique<ProbeA>(a); });
         }},
        {QStringLiteral("/b"), QStringLiteral("B.qml"), Navigator::Fade,
         [this](RouteScope& s) {
           s.put<ProbeB>(QStringLiteral("controller"), [this](Registry&) { return std::make_unique<ProbeB>(b); });
         }},
    };
  }

 private Q_SLOTS:
  // Qt Test runs this before each data row as well, so the counts in operations() start from zero
  // in each row.
  void init() { a = b = Counts{}; }

  // A row gives operations as "verb route", the final stack with its bottom entry first, and one
  // answer per operation.
  void operations_data() {
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("stack");
    QTest::addColumn<QList<bool>>("answers");
    QTest::newRow("initial") << QStringList{} << QStringList{"/a"} << QList<bool>{};
    QTest::newRow("push") << QStringList{"push /b"} << QStringList{"/a", "/b"} << QList<bool>{true};
    QTest::newRow("pop") << QStringList{"push /b", "pop"} << QStringList{"/a"} << QList<bool>{true, true};
    QTest::newRow("last route stays") << QStringList{"pop"} << QStringList{"/a"} << QList<bool>{false};
    // Replacing the top /b with /a leaves /a twice, so two ProbeA objects must be alive at the
    // end.
    QTest::newRow("replace") << QStringList{"push /b", "replace /a"} << QStringList{"/a", "/a"}
                             << QList<bool>{true, true};
    QTest::newRow("push and remove all") << QStringList{"push /b", "push /a", "all /b"} << QStringList{"/b"}
                                         << QList<bool>{true, true, true};
    QTest::newRow("clear, then a new route")
        << QStringList{"push /b", "clear", "push /b"} << QStringList{"/b"} << QList<bool>{true, true, true};
    // The second clear finds an empty stack and answers false, and a push onto the empty stack
    // still works.
    QTest::newRow("clear twice") << QStringList{"clear", "clear", "push /a"} << QStringList{"/a"}
                                 << QList<bool>{true, false, true};
    QTest::newRow("unknown route") << QStringList{"push /nowhere", "all /nowhere"} << QStringList{"/a"}
                                   << QList<bool>{false, false};
  }
  void operations() {
    QFETCH(QStringList, operations);
    QFETCH(QStringList, stack);
    QFETCH(QList<bool>, answers);
    Registry registry;
    Navigator navigator(registry, routes(), QStringLiteral("/a"));
    navigator.start();
    QList<bool> got;
    for (const QString& op : operations) {
      // "push /b" splits into "push" and "/b"; "pop" has no second section, so its name is empty.
      // A verb not listed below would add no answer and the length of got would differ.
      const QString verb = op.section(QLatin1Char(' '), 0, 0);
      const QString name = op.section(QLatin1Char(' '), 1);
      if (verb == QLatin1String("push")) got << navigator.push(name);
      if (verb == QLatin1String("replace")) got << navigator.replace(name);
      if (verb == QLatin1String("all")) got << navigator.pushAndRemoveAll(name);
      if (verb == QLatin1String("pop")) got << navigator.pop();
      if (verb == QLatin1String("clear")) got << navigator.clear();
    }
    QCOMPARE(navigator.stack(), stack);
    // last() needs a non-empty list, so a row must expect at least one route at the end.
    QCOMPARE(navigator.currentRoute(), stack.last());
    QCOMPARE(got, answers);
    // Each route present has its controller registered, and only those.
    QCOMPARE(registry.isRegistered<ProbeB>(), stack.contains(QStringLiteral("/b")));
    // Retried because dropped controllers may be deleted later. In the "replace" row a counts 2
    // made and b counts 1 made and 1 gone, giving 2 for a stack of two.
    QTRY_COMPARE(a.made - a.gone + b.made - b.gone, int(stack.size()));
    // With /a on the stack twice, the lookup must give the controller of the top entry.
    if (stack.last() == QLatin1String("/a"))
      QCOMPARE(static_cast<QObject*>(&registry.find<ProbeA>()),
               navigator.current()->controller(QStringLiteral("controller")));
  }

  // Every visit builds fresh controllers; the old ones leave the registry at
  // once and are deleted when their page is gone.
  void freshControllersPerVisit() {
    Registry registry;
    Navigator navigator(registry, routes(), QStringLiteral("/a"));
    navigator.start();
    // A QPointer becomes null when its object is deleted, which lets the test watch the old
    // controller go.
    QPointer<QObject> first = navigator.current()->controller(QStringLiteral("controller"));
    QCOMPARE(first.data(), static_cast<QObject*>(&registry.find<ProbeA>()));
    QCOMPARE(a.inits, 1);

    QVERIFY(navigator.pushAndRemoveAll(QStringLiteral("/a")));
    QObject* second = navigator.current()->controller(QStringLiteral("controller"));
    QVERIFY(second != first);
    QCOMPARE(static_cast<QObject*>(&registry.find<ProbeA>()), second);
    QCOMPARE(a.closes, 1);
    QCOMPARE(a.inits, 2);
    // The old controller has been closed and unregistered by now, but its deletion may still need
    // the event loop, which this check runs.
    QTRY_VERIFY(first.isNull());
    QCOMPARE(a.gone, 1);
  }

  // A page still showing keeps its controllers alive after the route is removed.
  void controllersOutliveTheirPage() {
    Registry registry;
    Navigator navigator(registry, routes(), QStringLiteral("/a"));
    navigator.attachView();  // as a view does: entries are removed through it
    RouteEntry* removed = nullptr;
    connect(&navigator, &Navigator::entryRemoved, this, [&](RouteEntry* e, bool) { removed = e; });
    QPointer<QObject> controller = navigator.current()->controller(QStringLiteral("controller"));
    auto* page = new QObject;
    navigator.current()->shown(nullptr);
    // Taking the route off the stack unregisters ProbeA, though the object itself stays alive for
    // the page.
    QVERIFY(navigator.replace(QStringLiteral("/b")));
    QVERIFY(removed);
    QVERIFY(!registry.isRegistered<ProbeA>());
    // From here the life of the controllers hangs on page: deleting it must delete them.
    removed->release(page);
    // Runs the event loop for a while, so that a deletion already queued would take place and be
    // seen by the next check.
    QTest::qWait(20);
    QVERIFY(controller);
    delete page;
    QTRY_VERIFY(controller.isNull());
  }
};

QTEST_GUILESS_MAIN(TestNavigator)
#include "test_navigator.moc"
