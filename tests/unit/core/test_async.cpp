#include "core/async.h"

#include "coro_test.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTest>

class TestAsync : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // A detached task runs to its end, and an error escaping it reaches the
  // handler with the name it was started under instead of vanishing.
  void fireAndForgetRunsToCompletionAndReportsErrors() {
    QStringList reported;
    zd::setUnhandledErrorHandler([&](std::exception_ptr e, const QString& where) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        reported << where + QStringLiteral(": ") + QString::fromUtf8(ex.what());
      }
    });
    bool finished = false;
    zd::fireAndForget([](bool& done) -> QCoro::Task<> {
      co_await QCoro::sleepFor(std::chrono::milliseconds(10));
      done = true;
    }(finished));
    zd::fireAndForget([]() -> QCoro::Task<int> {
      co_await QCoro::sleepFor(std::chrono::milliseconds(5));
      throw std::runtime_error("boom");
      co_return 1;
    }(), QStringLiteral("worker"));
    QVERIFY(!finished);
    QVERIFY(zd::test::waitUntil([&] { return finished && !reported.isEmpty(); }));
    QCOMPARE(reported, QStringList{"worker: boom"});
    zd::setUnhandledErrorHandler({});
  }
};

QTEST_GUILESS_MAIN(TestAsync)
#include "test_async.moc"
