/*
 * Checks how Registry creates, starts, recreates and destroys services. The services append each
 * step to the shared list g_events, so a test can compare a whole sequence as text. Gamma looks up
 * Beta and Alpha, and Beta looks up Alpha, all in their constructors, so asking for Gamma sets off
 * the whole chain. Alpha's onInit suspends and may outlast the test body, so cleanup() waits for
 * it before init() clears the list for the next case.
 */
#include "core/registry.h"

#include "coro_test.h"

#include <QCoroTimer>
#include <QTest>

using zd::Registry;
using zd::Service;

namespace {

QStringList g_events;
// Alpha initialisations begun and not yet ended; cleanup() waits for zero.
int g_initsRunning = 0;
// Not reset between cases, so serials can be compared with one another but not with fixed numbers.
int g_alphasMade = 0;

class Alpha : public Service {
  Q_OBJECT
 public:
  explicit Alpha(Registry&) : serial(++g_alphasMade) { g_events << QStringLiteral("create Alpha"); }
  ~Alpha() override { g_events << QStringLiteral("delete Alpha"); }
  // Runs up to the co_await within the call, so "init Alpha begins" is logged before the caller
  // goes on. After the wait it touches globals alone: recreatesAfterRemoval deletes an Alpha while
  // it is suspended, and a member would be gone by then.
  QCoro::Task<> onInit() override {
    ++g_initsRunning;
    g_events << QStringLiteral("init Alpha begins");
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    g_events << QStringLiteral("init Alpha ends");
    --g_initsRunning;
  }
  const int serial;
};

class Beta : public Service {
  Q_OBJECT
 public:
  // The lookup stands in the member initialiser, so Alpha is created and its init started before
  // the body logs "create Beta".
  explicit Beta(Registry& r) : alpha(r.find<Alpha>()) { g_events << QStringLiteral("create Beta"); }
  ~Beta() override { g_events << QStringLiteral("delete Beta"); }
  QCoro::Task<> onInit() override {
    g_events << QStringLiteral("init Beta");
    co_return;
  }
  Alpha& alpha;
};

class Gamma : public Service {
  Q_OBJECT
 public:
  // Members are initialised in declaration order, beta before alpha. Making Beta has already made
  // Alpha, so the second lookup finds the existing instance.
  explicit Gamma(Registry& r) : beta(r.find<Beta>()), alpha(r.find<Alpha>()) {
    g_events << QStringLiteral("create Gamma");
  }
  ~Gamma() override { g_events << QStringLiteral("delete Gamma"); }
  Beta& beta;
  Alpha& alpha;
};

class Failing : public Service {
  Q_OBJECT
 public:
  explicit Failing(Registry&) {}
  QCoro::Task<> onInit() override {
    throw std::runtime_error("init failed");
    // Unreachable, but it makes the function a coroutine: the exception then ends up in the
    // returned task instead of leaving the call directly.
    co_return;
  }
};

class Unregistered : public Service {
  Q_OBJECT
};

}  // namespace

class TestRegistry : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() { g_events.clear(); }
  // Let suspended initialisations finish before the next case.
  void cleanup() {
    QVERIFY(zd::test::waitUntil([] { return g_initsRunning == 0; }));
  }

  void createsDependenciesFirstAndStartsInitWithoutWaiting() {
    Registry r;
    // Registered in an order that differs from the dependencies, so the creation order below can
    // come from the constructor lookups alone.
    r.lazyPut<Gamma, Gamma>();
    r.lazyPut<Alpha, Alpha>();
    r.lazyPut<Beta, Beta>();
    QVERIFY(!r.isCreated<Alpha>());  // nothing is made at registration
    Gamma& g = r.find<Gamma>();
    QCOMPARE(r.creationOrder(), (QStringList{"Alpha", "Beta", "Gamma"}));
    // Alpha's init started right after its creation and was not awaited.
    QCOMPARE(g_events, (QStringList{"create Alpha", "init Alpha begins", "create Beta", "init Beta", "create Gamma"}));
    QCOMPARE(&g.beta.alpha, &g.alpha);  // one instance per interface
    QCOMPARE(&r.find<Alpha>(), &g.alpha);
    QVERIFY(zd::test::waitUntil([] { return g_events.contains("init Alpha ends"); }));
  }

  void recreatesAfterRemoval() {
    Registry r;
    r.lazyPut<Alpha, Alpha>();
    // The serial is copied as a number because remove() deletes the object behind the reference.
    const int first = r.find<Alpha>().serial;
    r.remove<Alpha>();
    QVERIFY(g_events.contains("delete Alpha"));
    QVERIFY(!r.isCreated<Alpha>());
    // remove() drops the instance and keeps the registration, which is why the next find() can
    // make a new one.
    QVERIFY(r.isRegistered<Alpha>());
    // The address may be reused by the allocator, so tell the instances apart by their serial.
    QCOMPARE(r.find<Alpha>().serial, first + 1);
    QVERIFY(r.isCreated<Alpha>());
    QCOMPARE(g_events.count("create Alpha"), 2);
  }

  void unregisteredLookupNamesTheType() {
    Registry r;
    try {
      r.find<Unregistered>();
      QFAIL("lookup of an unregistered type succeeded");
    } catch (const zd::RegistryError& e) {
      QVERIFY2(QString::fromUtf8(e.what()).contains("Unregistered"), e.what());
    }
  }

  void failedInitIsReportedNotThrown() {
    QStringList reported;
    zd::setUnhandledErrorHandler([&](std::exception_ptr, const QString& where) { reported << where; });
    Registry r;
    r.lazyPut<Failing, Failing>();
    // The throw comes before any suspension, so the handler has already been called when find()
    // returns.
    r.find<Failing>();
    QCOMPARE(reported, QStringList{"Failing.onInit"});
    // The handler refers to the local list reported, so it has to be taken out before the function
    // ends.
    zd::setUnhandledErrorHandler({});
  }

  // Each service goes before the ones it was made from, whatever the order of registration.
  void destroysNewestFirst() {
    {
      Registry r;
      r.lazyPut<Gamma, Gamma>();
      r.lazyPut<Beta, Beta>();
      r.lazyPut<Alpha, Alpha>();
      r.find<Gamma>();
      // Leaves just the deletions, which happen when the registry goes out of scope, in the list
      // compared below.
      g_events.clear();
    }
    QCOMPARE(g_events, (QStringList{"delete Gamma", "delete Beta", "delete Alpha"}));
  }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "test_registry.moc"
