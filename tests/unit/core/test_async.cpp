#include "core/async.h"
#include "core/file_copy.h"
#include "core/file_work.h"
#include "core/logger.h"

#include "coro_test.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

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

  // An error escaping a task on another thread (the transfer thread's)
  // reaches the handler on the main thread.
  void errorsOfOtherThreadsReachTheHandlerOnTheMainThread() {
    QThread* handledOn = nullptr;
    QString where;
    zd::setUnhandledErrorHandler([&](std::exception_ptr, const QString& w) {
      handledOn = QThread::currentThread();
      where = w;
    });
    QThread* thread = QThread::create([] {
      zd::fireAndForget(
          []() -> QCoro::Task<> {
            throw std::runtime_error("on the worker");
            co_return;
          }(),
          QStringLiteral("worker task"));
    });
    thread->start();
    QVERIFY(thread->wait(5000));
    delete thread;
    QTRY_COMPARE(where, QStringLiteral("worker task"));
    QCOMPARE(handledOn, QThread::currentThread());
    zd::setUnhandledErrorHandler({});
  }

  // A copy replaces its target through a new file renamed into place and
  // leaves nothing behind when it fails.
  void copyReplacesThroughANewFile() {
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("a.flac"));
    const QString to = dir.filePath(QStringLiteral("b.flac"));
    QByteArray content(3 * 1024 * 1024 + 5, 'x');
    for (int i = 0; i < content.size(); i += 4096) content[i] = char(i / 4096);
    QFile source(from);
    QVERIFY(source.open(QIODevice::WriteOnly) && source.write(content) == content.size());
    source.close();
    QFile old(to);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();

    const QString error = zd::copyIntoPlaceBlocking(from, to);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(readAll(to) == content);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.flac", "b.flac"}));

    QVERIFY(zd::copyIntoPlaceBlocking(dir.filePath(QStringLiteral("missing")), to).contains(QStringLiteral("missing")));
    QVERIFY(!zd::copyIntoPlaceBlocking(from, dir.filePath(QStringLiteral("no/such/folder/c.flac"))).isEmpty());
    QVERIFY(readAll(to) == content);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.flac", "b.flac"}));
  }

  // A record logged on another thread reaches the listeners on the main
  // thread, in order, stamped with the time it was made.
  void logRecordsFromOtherThreadsReachTheMainThread() {
    QList<QPair<QString, QThread*>> seen;
    const int id = zd::rootLogger::addListener([&](const zd::LogRecord& r) {
      seen.append({r.message, QThread::currentThread()});
    });
    QThread* thread = QThread::create([] {
      for (int i = 0; i < 3; ++i) zd::getLogger(QStringLiteral("Worker")).info(QStringLiteral("line %1").arg(i));
    });
    thread->start();
    QVERIFY(thread->wait(5000));
    delete thread;
    QTRY_COMPARE(seen.size(), 3);
    zd::rootLogger::removeListener(id);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(seen[i].first, QStringLiteral("line %1").arg(i));
      QCOMPARE(seen[i].second, QThread::currentThread());
    }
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
