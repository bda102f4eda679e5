// The download manager's queue, limit, broadcast and state handling against a
// real HTTP server on 127.0.0.1.

#include "coro_test.h"
#include "download_test_helpers.h"

#include "core/download_manager/download_manager.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;
using namespace zd::test;
using namespace std::chrono_literals;

namespace {

// What one listener of the manager sees: started tasks and their observable states.
struct Observer {
  QList<DownloadManager::TaskPtr> started;
  QStringList seen;  // "id:state", in the order the observable changed

  void attach(DownloadManager& manager, QObject* context) {
    manager.taskStream().listen(context, [this](const DownloadManager::TaskPtr& task) {
      started.append(task);
      const QString id = task->job().id.value_or(QStringLiteral("-"));
      QObject::connect(task.get(), &DownloadTask::stateChanged, task.get(),
                       [this, id](DownloadState s) { seen.append(id + QLatin1Char(':') + nameOf(s)); });
    });
  }
  QStringList startedIds() const {
    QStringList ids;
    for (const auto& t : started) ids.append(t->job().id.value_or(QStringLiteral("-")));
    return ids;
  }
  int finished() const { return int(seen.filter(QStringLiteral(":finished")).size()); }
};

QStringList activeIds(const DownloadManager& manager) {
  QStringList ids;
  for (const auto& t : manager.activeTasks()) ids.append(t->job().id.value_or(QStringLiteral("-")));
  return ids;
}

}  // namespace

class TestDownloadManager : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_dir;
  FileServer* m_server = nullptr;
  QString m_folder;
  int m_case = 0;

  // A file of `size` bytes served at /<id>, dripped so that it takes `ms`.
  void serve(const QString& id, qint64 size, int ms = 0, FileServer::Faults faults = {}) {
    if (ms > 0) {
      faults.dripIntervalMs = 20;
      faults.dripBytes = int(std::max<qint64>(1, size * 20 / ms));
    }
    m_server->addFile(QLatin1Char('/') + id, FileServer::makeContent(size, id.size() + id.at(0).unicode()), faults);
  }
  QByteArray content(const QString& id, qint64 size) {
    return FileServer::makeContent(size, id.size() + id.at(0).unicode());
  }
  DownloadJob job(const QString& id, DownloadType type = DownloadType::track) {
    return DownloadJob{m_server->url(QLatin1Char('/') + id), m_folder + QLatin1Char('/') + id + QStringLiteral(".flac"),
                       type, nullptr, id};
  }

 private Q_SLOTS:
  void init() {
    QVERIFY(m_dir.isValid());
    m_server = new FileServer(this);
    QVERIFY(m_server->start());
    m_folder = m_dir.filePath(QString::number(++m_case));
  }

  void cleanup() {
    delete m_server;
    m_server = nullptr;
  }

  // Limit 2, five jobs: two start; each end (finished or failed, a stall
  // included) starts the oldest waiting job. Tasks are published once, later,
  // in start order.
  void queueAndLimit() {
    DownloadManager manager;
    manager.setStallTimeout(300ms);
    Observer observer;
    QObject context;
    observer.attach(manager, &context);
    QCOMPARE(manager.maxConcurrentDownloads(), 2);

    serve(QStringLiteral("a"), 40000, 900);
    FileServer::Faults stall;
    stall.stallAfter = 100;
    serve(QStringLiteral("b"), 40000, 0, stall);
    serve(QStringLiteral("c"), 4000);
    FileServer::Faults missing;
    missing.status = 404;
    serve(QStringLiteral("d"), 4000, 0, missing);
    serve(QStringLiteral("e"), 4000);
    int most = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&]() { most = std::max(most, int(manager.activeTasks().size())); });
    sampler.start(5);

    for (const QString id : {"a", "b", "c", "d", "e"}) manager.addJob(job(id));
    QCOMPARE(activeIds(manager), QStringList({"a", "b"}));
    QCOMPARE(manager.jobQueue().size(), 3);
    QVERIFY(observer.started.isEmpty());  // published in a later turn

    QVERIFY(waitUntil([&]() { return manager.activeTasks().isEmpty() && manager.jobQueue().isEmpty(); }));
    settle();
    QCOMPARE(observer.startedIds(), QStringList({"a", "b", "c", "d", "e"}));
    QVERIFY(most <= 2);
    // b stalls and frees its slot long before a ends; c, d and e follow one by one.
    QCOMPARE(observer.seen, QStringList({"a:downloading", "b:downloading", "b:failed", "c:downloading", "c:finished",
                                         "d:downloading", "d:failed", "e:downloading", "e:finished", "a:finished"}));
    QVERIFY(readAll(job(QStringLiteral("a")).savePath) == content(QStringLiteral("a"), 40000));
    QVERIFY(QFileInfo::exists(job(QStringLiteral("b")).savePath + QStringLiteral(".partial")));
  }

  // Raising the limit starts more at once; lowering it stops nothing and holds
  // back queued jobs until fewer tasks run than the new limit.
  void raiseAndLowerLimit() {
    DownloadManager manager;
    Observer observer;
    QObject context;
    observer.attach(manager, &context);
    for (const QString id : {"a", "b", "c", "d", "e"}) serve(id, 20000, 600);
    for (const QString id : {"a", "b", "c", "d", "e"}) manager.addJob(job(id));
    QCOMPARE(activeIds(manager), QStringList({"a", "b"}));

    manager.setMaxConcurrentDownloads(3);
    QCOMPARE(activeIds(manager), QStringList({"a", "b", "c"}));

    manager.setMaxConcurrentDownloads(1);
    QCOMPARE(activeIds(manager), QStringList({"a", "b", "c"}));
    QCOMPARE(manager.jobQueue().size(), 2);
    QVERIFY(waitUntil([&]() { return manager.activeTasks().isEmpty() && manager.jobQueue().isEmpty(); }));
    settle();
    // As a, b and c end one by one, nothing starts until none is left running;
    // then d and e run one at a time.
    const auto at = [&](const char* entry) { return observer.seen.indexOf(QString::fromLatin1(entry)); };
    for (const char* end : {"a:finished", "b:finished", "c:finished"}) {
      QVERIFY(at(end) >= 0);
      QVERIFY(at(end) < at("d:downloading"));
    }
    QVERIFY(at("d:finished") < at("e:downloading"));
    for (const QString id : {"a", "b", "c", "d", "e"}) QVERIFY(readAll(job(id).savePath) == content(id, 20000));
  }

  // Pause all: every running task is paused, a new job waits, the limit
  // starts nothing; resume all continues each transfer from its partial file.
  void pauseAndResumeAll() {
    DownloadManager manager;
    Observer observer;
    QObject context;
    observer.attach(manager, &context);
    for (const QString id : {"a", "b", "c"}) serve(id, 60000, 600);
    manager.addJob(job(QStringLiteral("a")));
    manager.addJob(job(QStringLiteral("b")));
    QVERIFY(waitUntil([&]() {
      return QFileInfo(job(QStringLiteral("a")).savePath + QStringLiteral(".partial")).size() > 5000 &&
             QFileInfo(job(QStringLiteral("b")).savePath + QStringLiteral(".partial")).size() > 5000;
    }));

    manager.pauseAllTasks();
    QVERIFY(manager.allPaused());
    for (const auto& t : manager.activeTasks()) QCOMPARE(t->state(), DownloadState::paused);
    manager.addJob(job(QStringLiteral("c")));
    manager.setMaxConcurrentDownloads(5);
    QCOMPARE(activeIds(manager), QStringList({"a", "b"}));
    QCOMPARE(manager.jobQueue().size(), 1);
    QTest::qWait(200);  // the stopped requests report paused: ignored
    for (const auto& t : manager.activeTasks()) {
      QCOMPARE(t->state(), DownloadState::paused);
      QVERIFY(!t->isRunning());
    }

    manager.resumeAllTasks();
    QVERIFY(!manager.allPaused());
    // Queued jobs are not started by a resume, however high the limit.
    QCOMPARE(activeIds(manager), QStringList({"a", "b"}));
    for (const auto& t : manager.activeTasks()) QCOMPARE(t->state(), DownloadState::downloading);

    QVERIFY(waitUntil([&]() { return observer.finished() == 3; }));
    for (const QString id : {"a", "b", "c"}) QVERIFY(readAll(job(id).savePath) == content(id, 60000));
    for (const QString id : {"a", "b"}) {
      const auto gets = m_server->requests(QStringLiteral("GET"), QLatin1Char('/') + id);
      QCOMPARE(gets.size(), 2);
      QVERIFY(gets.last().range.startsWith("bytes="));
    }
    QCOMPARE(observer.seen.filter(QStringLiteral("a:")),
             QStringList({"a:downloading", "a:paused", "a:downloading", "a:inQueue", "a:finished"}));
  }

  // Clear all, also while paused: running tasks report canceled and lose
  // their partial files, the queue empties, and the next job starts at once.
  void clearAll_data() {
    QTest::addColumn<bool>("paused");
    QTest::newRow("running") << false;
    QTest::newRow("paused") << true;
  }

  void clearAll() {
    QFETCH(bool, paused);
    DownloadManager manager;
    Observer observer;
    QObject context;
    observer.attach(manager, &context);
    for (const QString id : {"a", "b", "c", "d"}) serve(id, 60000, 1000);
    for (const QString id : {"a", "b", "c"}) manager.addJob(job(id));
    QVERIFY(waitUntil(
        [&]() { return QFileInfo(job(QStringLiteral("b")).savePath + QStringLiteral(".partial")).size() > 3000; }));
    if (paused) manager.pauseAllTasks();
    const auto running = manager.activeTasks();

    manager.clearAll();
    QVERIFY(manager.activeTasks().isEmpty());
    QVERIFY(manager.jobQueue().isEmpty());
    QVERIFY(!manager.allPaused());
    QVERIFY(waitUntil([&]() {
      return std::all_of(running.begin(), running.end(),
                         [](const auto& t) { return t->state() == DownloadState::canceled && !t->isRunning(); });
    }));
    // The transfers delete their partial files on their own thread, after the
    // tasks have reported; a paused task reports before its transfer hears of it.
    for (const QString id : {"a", "b", "c"}) {
      QVERIFY(waitUntil([&]() { return !QFileInfo::exists(job(id).savePath + QStringLiteral(".partial")); }));
      QVERIFY(!QFileInfo::exists(job(id).savePath));
    }

    manager.addJob(job(QStringLiteral("d")));
    QCOMPARE(activeIds(manager), QStringList({"d"}));
    QVERIFY(waitUntil([&]() { return observer.seen.contains(QStringLiteral("d:finished")); }));
    QCOMPARE(observer.startedIds(), QStringList({"a", "b", "d"}));
  }

  // A track removed while everything is paused stays canceled after the resume.
  void cancelWhilePaused() {
    DownloadManager manager;
    Observer observer;
    QObject context;
    observer.attach(manager, &context);
    for (const QString id : {"a", "b"}) serve(id, 60000, 800);
    manager.addJob(job(QStringLiteral("a")));
    manager.addJob(job(QStringLiteral("b")));
    QVERIFY(waitUntil([&]() {
      return observer.started.size() == 2 &&
             QFileInfo(job(QStringLiteral("a")).savePath + QStringLiteral(".partial")).size() > 2000;
    }));
    manager.pauseAllTasks();
    manager.getTask(QStringLiteral("a"))->cancel();
    QTest::qWait(100);
    manager.resumeAllTasks();
    QCOMPARE(activeIds(manager), QStringList({"b"}));
    QVERIFY(waitUntil([&]() { return observer.seen.contains(QStringLiteral("b:finished")); }));
    QTest::qWait(100);
    QCOMPARE(observer.started.first()->state(), DownloadState::canceled);
    QVERIFY(!QFileInfo::exists(job(QStringLiteral("a")).savePath));
    QVERIFY(!QFileInfo::exists(job(QStringLiteral("a")).savePath + QStringLiteral(".partial")));
    QCOMPARE(m_server->requests(QStringLiteral("GET"), QStringLiteral("/a")).size(), 1);
  }

  // A finished file whose size differs from the announced one is deleted and
  // its job queued again at the end; nobody sees that task finish.
  void wrongSizeIsDownloadedAgain_data() {
    QTest::addColumn<FileServer::Faults>("faults");
    FileServer::Faults f;
    f.ignoreRange = true;
    QTest::newRow("range ignored: too long") << f;
    f = {};
    f.headLengthDelta = 10;
    QTest::newRow("10 bytes fewer than announced") << f;
  }

  void wrongSizeIsDownloadedAgain() {
    QFETCH(FileServer::Faults, faults);
    DownloadManager manager;
    manager.setMaxConcurrentDownloads(1);
    Observer observer;
    QObject context;
    observer.attach(manager, &context);
    serve(QStringLiteral("x"), 5000, 0, faults);
    serve(QStringLiteral("y"), 3000);
    QVERIFY(QDir().mkpath(m_folder));
    QVERIFY(
        writeAll(job(QStringLiteral("x")).savePath + QStringLiteral(".partial"), content(QStringLiteral("x"), 1000)));

    manager.addJob(job(QStringLiteral("x")));
    manager.addJob(job(QStringLiteral("y")));
    QVERIFY(waitUntil([&]() { return observer.finished() == 2 && manager.activeTasks().isEmpty(); }));
    settle();

    QCOMPARE(observer.startedIds(), QStringList({"x", "y", "x"}));
    QCOMPARE(observer.started.first()->state(), DownloadState::inQueue);
    QCOMPARE(observer.seen,
             QStringList({"x:downloading", "x:inQueue", "y:downloading", "y:finished", "x:downloading", "x:finished"}));
    QVERIFY(readAll(job(QStringLiteral("x")).savePath) == content(QStringLiteral("x"), 5000));
    // The second try found no partial file and downloaded the whole file.
    QVERIFY(m_server->requests(QStringLiteral("GET"), QStringLiteral("/x")).last().range.isEmpty());
  }

  void getTaskFindsTracksOnly() {
    DownloadManager manager;
    manager.setMaxConcurrentDownloads(5);
    serve(QStringLiteral("g"), 30000, 800);
    serve(QStringLiteral("t"), 30000, 800);
    manager.addJob(job(QStringLiteral("g"), DownloadType::goodie));
    auto coverJob = job(QStringLiteral("t"), DownloadType::cover);
    coverJob.id.reset();
    manager.addJob(coverJob);
    QCOMPARE(manager.activeTasks().size(), 2);
    QVERIFY(manager.getTask(QStringLiteral("g")) == nullptr);

    auto trackJob = job(QStringLiteral("g"));
    trackJob.savePath = m_folder + QStringLiteral("/track.flac");
    manager.addJob(trackJob);
    const auto found = manager.getTask(QStringLiteral("g"));
    QVERIFY(found != nullptr);
    QCOMPARE(found->job().type, DownloadType::track);
    QVERIFY(manager.getTask(QStringLiteral("nothing")) == nullptr);
    manager.clearAll();
    QTest::qWait(50);
  }

  // A 429 or 503 with "Retry-After" is no failure: the file's job goes back
  // to the head of the queue and the next request for it comes after the
  // wait asked (at least a second, at most the manager's bound), then the
  // file arrives whole. Seconds and HTTP dates are both understood.
  void retryAfterWaitsThenSucceeds_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("retryAfter");
    QTest::addColumn<int>("maxWaitMs");  // the manager's bound
    QTest::addColumn<int>("minGapMs");
    QTest::addColumn<int>("maxGapMs");
    QTest::newRow("429, 2 seconds") << 429 << QByteArray("2") << 300000 << 1900 << 3500;
    QTest::newRow("503, 2 seconds") << 503 << QByteArray("2") << 300000 << 1900 << 3500;
    // Made when the row runs: three seconds ahead, cut to whole seconds.
    QTest::newRow("429, an HTTP date") << 429 << QByteArray("in 3 s") << 300000 << 1900 << 4500;
    QTest::newRow("absurd wait, bounded") << 429 << QByteArray("86400") << 1500 << 1400 << 3000;
    QTest::newRow("no wait asked, a second") << 503 << QByteArray("0") << 300000 << 900 << 2500;
  }
  void retryAfterWaitsThenSucceeds() {
    QFETCH(int, status);
    QFETCH(QByteArray, retryAfter);
    QFETCH(int, maxWaitMs);
    QFETCH(int, minGapMs);
    QFETCH(int, maxGapMs);
    if (retryAfter == "in 3 s") {
      retryAfter =
          QLocale::c()
              .toString(QDateTime::currentDateTimeUtc().addSecs(3), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
              .toLatin1();
    }
    DownloadManager manager;
    manager.setMaxRetryAfter(std::chrono::milliseconds(maxWaitMs));
    Observer observer;
    QObject context;
    observer.attach(manager, &context);
    FileServer::Faults busy;
    busy.status = status;
    busy.statusTimes = 1;
    busy.retryAfter = retryAfter;
    serve(QStringLiteral("a"), 30000, 0, busy);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> gets;
    connect(m_server, &FileServer::requestReceived, &context, [&](const QString& method, const QString&) {
      if (method == QStringLiteral("GET")) gets << clock.elapsed();
    });
    QSignalSpy waits(&manager, &DownloadManager::waitsChanged);
    // When the wait is told, the job already waits in the queue: the album's
    // line looks for it there.
    std::optional<bool> queuedWhenTold;
    connect(&manager, &DownloadManager::waitsChanged, &context, [&]() {
      if (!queuedWhenTold && manager.waitLeft(job(QStringLiteral("a")).url) > 0ms)
        queuedWhenTold = !manager.jobQueue().isEmpty();
    });

    manager.addJob(job(QStringLiteral("a")));
    QVERIFY(waitUntil([&]() { return manager.waitLeft(job(QStringLiteral("a")).url) > 0ms; }));
    QVERIFY(manager.waitLeft(job(QStringLiteral("a")).url) <= std::chrono::milliseconds(maxWaitMs));
    QVERIFY(!manager.isIdle());  // the job waits in the queue
    QVERIFY(queuedWhenTold.value_or(false));
    QVERIFY(waitUntil([&]() { return observer.finished() == 1; }));

    QCOMPARE(gets.size(), 2);
    const qint64 gap = gets.at(1) - gets.at(0);
    QVERIFY2(gap >= minGapMs && gap <= maxGapMs, qPrintable(QStringLiteral("next request after %1 ms").arg(gap)));
    QVERIFY(readAll(job(QStringLiteral("a")).savePath) == content(QStringLiteral("a"), 30000));
    // Never reported as failed: the first task went back to the queue, the second finished.
    QVERIFY2(!observer.seen.contains(QStringLiteral("a:failed")), qPrintable(observer.seen.join(u' ')));
    QCOMPARE(observer.started.size(), 2);
    QVERIFY(observer.started.first()->isRequeued());
    QVERIFY(waits.size() >= 2);  // the wait began and ended
    QCOMPARE(manager.waitLeft(job(QStringLiteral("a")).url), 0ms);
  }

  // The wait holds every download from that host, not only the file that was
  // answered: the next job of the same server waits too, while a job of
  // another server starts at once.
  void retryAfterHoldsTheWholeHost() {
    DownloadManager manager;
    manager.setMaxConcurrentDownloads(2);
    Observer observer;
    QObject context;
    observer.attach(manager, &context);
    FileServer other;
    QVERIFY(other.start());
    other.addFile(QStringLiteral("/c"), FileServer::makeContent(5000, 7));
    FileServer::Faults busy;
    busy.status = 429;
    busy.statusTimes = 1;
    busy.retryAfter = "2";
    serve(QStringLiteral("a"), 20000, 0, busy);
    serve(QStringLiteral("b"), 20000);
    QElapsedTimer clock;
    clock.start();
    QHash<QString, QList<qint64>> gets;
    const auto record = [&](const QString& method, const QString& path) {
      if (method == QStringLiteral("GET")) gets[path] << clock.elapsed();
    };
    connect(m_server, &FileServer::requestReceived, &context, record);
    connect(&other, &FileServer::requestReceived, &context, record);

    manager.addJob(job(QStringLiteral("a")));
    QVERIFY(waitUntil([&]() { return manager.waitLeft(job(QStringLiteral("a")).url) > 0ms; }));
    manager.addJob(job(QStringLiteral("b")));
    manager.addJob(DownloadJob{other.url(QStringLiteral("/c")), m_folder + QStringLiteral("/c.flac"),
                               DownloadType::track, nullptr, QStringLiteral("c")});
    QCOMPARE(activeIds(manager), QStringList({"c"}));
    QVERIFY(waitUntil([&]() { return observer.finished() == 3; }));
    const qint64 waitStart = gets.value(QStringLiteral("/a")).value(0);
    QVERIFY(gets.value(QStringLiteral("/c")).value(0) - waitStart < 1500);
    QVERIFY(gets.value(QStringLiteral("/b")).value(0) - waitStart >= 1900);
    QVERIFY(gets.value(QStringLiteral("/a")).value(1) - waitStart >= 1900);
    for (const QString id : {"a", "b"}) QVERIFY(readAll(job(id).savePath) == content(id, 20000));
  }

  // A server that keeps asking to wait does not hold the file for ever: after
  // the tenth answer in a row the next one fails the download.
  void endlessRetryAfterFailsInTheEnd() {
    DownloadManager manager;
    manager.setMaxRetryAfter(1ms);  // short waits: the count matters here, not the time
    Observer observer;
    QObject context;
    observer.attach(manager, &context);
    FileServer::Faults busy;
    busy.status = 503;
    busy.retryAfter = "0";
    serve(QStringLiteral("a"), 1000, 0, busy);
    manager.addJob(job(QStringLiteral("a")));
    QVERIFY(waitUntil([&]() { return observer.seen.contains(QStringLiteral("a:failed")); }, 20s));
    QCOMPARE(m_server->requests(QStringLiteral("GET"), QStringLiteral("/a")).size(),
             DownloadManager::kMaxRetryLaterInARow + 1);
    QVERIFY(manager.isIdle());
  }
};

QTEST_GUILESS_MAIN(TestDownloadManager)
#include "test_download_manager.moc"
