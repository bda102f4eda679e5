#include "core/async.h"
#include "core/file_work.h"

#include "coro_test.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <memory>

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
    zd::fireAndForget(
        []() -> QCoro::Task<int> {
          co_await QCoro::sleepFor(std::chrono::milliseconds(5));
          throw std::runtime_error("boom");
          co_return 1;
        }(),
        QStringLiteral("worker"));
    QVERIFY(!finished);
    QVERIFY(zd::test::waitUntil([&] { return finished && !reported.isEmpty(); }));
    QCOMPARE(reported, QStringList{"worker: boom"});
    zd::setUnhandledErrorHandler({});
  }

  // File work runs on the pool, the coroutine resumes on its own thread, and
  // the values the work captured are copied and released once each.
  void fileWorkRunsOffThisThread() {
    auto shared = std::make_shared<QString>(QStringLiteral("captured"));
    QThread* const here = QThread::currentThread();
    auto task = [](std::shared_ptr<QString> value, QThread* here) -> QCoro::Task<QString> {
      QThread* ranOn = nullptr;
      const auto work = [value, &ranOn] {
        ranOn = QThread::currentThread();
        return *value + QStringLiteral(" on the pool");
      };
      const QString text = co_await zd::runFileWork(work);
      const auto nothing = [value] {};
      co_await zd::runFileWork(nothing);
      if (ranOn == here || QThread::currentThread() != here) co_return QStringLiteral("wrong thread");
      co_return text;
    };
    QCOMPARE(zd::test::runTask(task(shared, here)), QStringLiteral("captured on the pool"));
    QCOMPARE(shared.use_count(), 1);
  }
};

QTEST_GUILESS_MAIN(TestAsync)
#include "test_async.moc"
