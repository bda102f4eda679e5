// A download task against a real HTTP server on 127.0.0.1 that misbehaves on
// demand, its transfer on a thread of its own as in the application.

#include "coro_test.h"
#include "download_test_helpers.h"
#include "log_capture.h"

#include "core/download_manager/download_task.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace zd;
using namespace zd::test;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(zd::test::FileServer::Faults)

namespace {

// Addresses carry a signature in their query, which must never reach the log.
const QString kSecret = QStringLiteral("sig=SECRET-SIGNATURE");

}  // namespace

class TestDownloadTask : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_dir;
  QThread* m_thread = nullptr;
  FileServer* m_server = nullptr;
  QString m_savePath;
  int m_case = 0;

  DownloadJob job(const QString& path = QStringLiteral("/file.bin")) {
    return DownloadJob{m_server->url(path) + QLatin1Char('?') + kSecret, m_savePath, DownloadType::track, nullptr,
                       QStringLiteral("42")};
  }

  // A task for a file that arrives slowly (400 kB in 2 kB steps every 20 ms).
  std::shared_ptr<DownloadTask> slowTask() {
    FileServer::Faults drip;
    drip.dripBytes = 2000;
    drip.dripIntervalMs = 20;
    m_server->addFile(QStringLiteral("/file.bin"), FileServer::makeContent(400000), drip);
    return DownloadTask::create(job(), m_thread);
  }

  void verifyNoSecretLogged(const LogCapture& logs) {
    for (const auto& r : logs.records) {
      QVERIFY2(!r.message.contains(QStringLiteral("SECRET")), qPrintable(r.message));
      if (r.error) QVERIFY2(!r.error->text.contains(QStringLiteral("SECRET")), qPrintable(r.error->text));
    }
  }

 private Q_SLOTS:
  void initTestCase() {
    m_thread = new QThread(this);
    m_thread->start();
  }
  void cleanupTestCase() {
    m_thread->quit();
    QVERIFY(m_thread->wait(10000));
  }

  void init() {
    QVERIFY(m_dir.isValid());
    m_server = new FileServer(this);
    QVERIFY(m_server->start());
    // A folder that does not exist yet: the task creates it.
    m_savePath = m_dir.filePath(QStringLiteral("album %1/01 track.flac").arg(++m_case));
  }

  void cleanup() {
    delete m_server;
    m_server = nullptr;
  }

  // Attempts that end with the complete file at its final path.
  void completes_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("partialSize");  // a partial file of this size (-1: none)
    QTest::addColumn<bool>("partialIsPrefix");
    QTest::addColumn<FileServer::Faults>("faults");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("range");  // expected Range of the last GET
    QTest::addColumn<int>("heads");
    QTest::addColumn<QString>("states");

    FileServer::Faults none;
    FileServer::Faults noLength;
    noLength.headWithoutLength = true;
    QTest::newRow("fresh") << qint64(5000) << qint64(-1) << true << none << "/file.bin" << QByteArray() << 0
                           << "inQueue downloading finished";
    QTest::newRow("redirected") << qint64(5000) << qint64(-1) << true << none << "/moved" << QByteArray() << 0
                                << "inQueue downloading finished";
    QTest::newRow("resume") << qint64(5000) << qint64(1000) << true << none << "/file.bin"
                            << QByteArray("bytes=1000-5000") << 1 << "inQueue downloading inQueue finished";
    QTest::newRow("partial as large as the file") << qint64(5000) << qint64(5000) << false << none << "/file.bin"
                                                  << QByteArray() << 1 << "inQueue downloading finished";
    QTest::newRow("partial larger than the file") << qint64(5000) << qint64(7000) << false << none << "/file.bin"
                                                  << QByteArray() << 1 << "inQueue downloading finished";
    QTest::newRow("HEAD without length") << qint64(5000) << qint64(1000) << false << noLength << "/file.bin"
                                         << QByteArray() << 1 << "inQueue downloading finished";
    // A length no file has is no length: the partial file is not trusted.
    FileServer::Faults absurdLength;
    absurdLength.headLengthDelta = 9223372036854775000LL - 5000;
    QTest::newRow("HEAD with an absurd length") << qint64(5000) << qint64(1000) << true << absurdLength << "/file.bin"
                                                << QByteArray() << 1 << "inQueue downloading finished";
    QTest::newRow("empty partial") << qint64(5000) << qint64(0) << true << none << "/file.bin"
                                   << QByteArray("bytes=0-5000") << 1 << "inQueue downloading inQueue finished";
    QTest::newRow("large, in many reads") << qint64(3 * 1024 * 1024 + 17) << qint64(-1) << true << none << "/file.bin"
                                          << QByteArray() << 0 << "inQueue downloading finished";
  }

  void completes() {
    QFETCH(qint64, size);
    QFETCH(qint64, partialSize);
    QFETCH(bool, partialIsPrefix);
    QFETCH(FileServer::Faults, faults);
    QFETCH(QString, path);
    QFETCH(QByteArray, range);
    QFETCH(int, heads);
    QFETCH(QString, states);

    const QByteArray content = FileServer::makeContent(size);
    m_server->addFile(QStringLiteral("/file.bin"), content, faults);
    m_server->addRedirect(QStringLiteral("/moved"), QStringLiteral("/file.bin"));
    auto task = DownloadTask::create(job(path), m_thread);
    if (partialSize >= 0) {
      QVERIFY(QDir().mkpath(QFileInfo(m_savePath).absolutePath()));
      QVERIFY(
          writeAll(task->partialPath(), partialIsPrefix ? content.left(partialSize) : QByteArray(partialSize, 'x')));
    }
    StateRecorder recorder;
    recorder.attach(*task);
    QList<double> progress;
    LogCapture logs;

    runTask(task->start([&](double p) { progress.append(p); }));
    settle();

    QCOMPARE(recorder.text(), states);
    QVERIFY(readAll(m_savePath) == content);
    QVERIFY(!QFileInfo::exists(task->partialPath()));
    QCOMPARE(task->totalSize(), std::optional<qint64>(size));
    QCOMPARE(m_server->requests(QStringLiteral("HEAD"), QStringLiteral("/file.bin")).size() +
                 m_server->requests(QStringLiteral("HEAD"), QStringLiteral("/moved")).size(),
             heads);
    const auto gets = m_server->requests(QStringLiteral("GET"), QStringLiteral("/file.bin"));
    QCOMPARE(gets.size(), 1);
    QCOMPARE(gets.last().range, range);
    // The body must arrive as it is: no compressed form whose length differs.
    for (const auto& h : gets.last().headers) {
      if (h.first.compare("accept-encoding", Qt::CaseInsensitive) == 0) QCOMPARE(h.second, QByteArray("identity"));
    }
    QVERIFY(!progress.isEmpty());
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    QCOMPARE(progress.last(), 1.0);
    if (!range.isEmpty()) QVERIFY(progress.first() >= double(partialSize) / double(size));
    QCOMPARE(task->bytesReceived(), size);
    QCOMPARE(task->bytesExpected(), std::optional<qint64>(size));
    QVERIFY(logs.atLevel(Level::severe).isEmpty());
    verifyNoSecretLogged(logs);
  }

  // Attempts that fail: what is logged and what becomes of the partial file.
  void fails_data() {
    QTest::addColumn<FileServer::Faults>("faults");
    QTest::addColumn<qint64>("partialSize");
    QTest::addColumn<qint64>("keptPartial");  // size of the partial file kept afterwards (-1: deleted)
    QTest::addColumn<QString>("error");       // text of the first severe record
    QTest::addColumn<bool>("addressLine");    // "address -> savePath" logged
    QTest::addColumn<QString>("path");

    const qint64 size = 20000;
    FileServer::Faults f;
    f.partialOnPlainGet = true;
    QTest::newRow("206 to a plain GET") << f << qint64(-1) << qint64(-1) << "Download failed with status code 206"
                                        << false << QStringLiteral("/file.bin");
    f = {};
    f.status = 500;
    QTest::newRow("500") << f << qint64(-1) << qint64(0) << "Internal Server Error" << true
                         << QStringLiteral("/file.bin");
    QTest::newRow("500 while resuming") << f << qint64(1000) << qint64(1000) << "Internal Server Error" << true
                                        << QStringLiteral("/file.bin");
    f.status = 404;
    QTest::newRow("404") << f << qint64(-1) << qint64(0) << "Not Found" << true << QStringLiteral("/file.bin");
    f = {};
    f.headStatus = 500;
    QTest::newRow("HEAD answers 500") << f << qint64(1000) << qint64(1000) << "Internal Server Error" << true
                                      << QStringLiteral("/file.bin");
    f = {};
    f.dropAfter = 7000;
    QTest::newRow("connection dropped") << f << qint64(-1) << qint64(7000) << "" << true << QStringLiteral("/file.bin");
    QTest::newRow("connection dropped while resuming")
        << f << qint64(1000) << qint64(8000) << "" << true << QStringLiteral("/file.bin");
    f = {};
    f.lengthDelta = 100;
    QTest::newRow("length longer than the body")
        << f << qint64(-1) << size << "" << true << QStringLiteral("/file.bin");
    f = {};
    f.stallAfter = 3000;
    QTest::newRow("redirect loop") << FileServer::Faults{} << qint64(-1) << qint64(0) << "edirect" << true
                                   << QStringLiteral("/loop");
    QTest::newRow("stalled") << f << qint64(-1) << qint64(3000) << "No data received for 0.3 seconds" << true
                             << QStringLiteral("/file.bin");
  }

  void fails() {
    QFETCH(FileServer::Faults, faults);
    QFETCH(qint64, partialSize);
    QFETCH(qint64, keptPartial);
    QFETCH(QString, error);
    QFETCH(bool, addressLine);
    QFETCH(QString, path);

    const QByteArray content = FileServer::makeContent(20000);
    m_server->addFile(QStringLiteral("/file.bin"), content, faults);
    m_server->addRedirect(QStringLiteral("/loop"), QStringLiteral("/loop"));
    auto task = DownloadTask::create(job(path), m_thread);
    task->setStallTimeout(300ms);
    if (partialSize >= 0) {
      QVERIFY(QDir().mkpath(QFileInfo(m_savePath).absolutePath()));
      QVERIFY(writeAll(task->partialPath(), content.left(partialSize)));
    }
    StateRecorder recorder;
    recorder.attach(*task);
    LogCapture logs;

    runTask(task->start());
    settle();

    QCOMPARE(recorder.states.last(), DownloadState::failed);
    QCOMPARE(recorder.count(DownloadState::failed), 1);
    QVERIFY(!QFileInfo::exists(m_savePath));
    if (keptPartial < 0) {
      QTRY_VERIFY(!QFileInfo::exists(task->partialPath()));
    } else {
      // What is kept is a true prefix of the file, never an error page.
      QVERIFY(QFileInfo::exists(task->partialPath()));
      const QByteArray partial = readAll(task->partialPath());
      QCOMPARE(partial.size(), keptPartial);
      QVERIFY(partial == content.left(keptPartial));
    }
    const auto severe = logs.atLevel(Level::severe);
    QVERIFY(!severe.isEmpty());
    QVERIFY2(severe.first().message.contains(error), qPrintable(severe.first().message));
    QVERIFY(severe.first().error.has_value());
    QCOMPARE(severe.size(), addressLine ? 2 : 1);
    if (addressLine) {
      QCOMPARE(severe.last().message, m_server->url(path) + QStringLiteral(" -> ") + m_savePath);
    }
    QCOMPARE(severe.first().loggerName, QStringLiteral("DownloadTask"));
    verifyNoSecretLogged(logs);
  }

  // Addresses that fail at once (the reply can be finished before it is
  // awaited) or after a lookup, each followed in the same process by a
  // download that must complete. Only https and http are downloaded: any
  // other address is refused before a request is made or a file or folder
  // created, with the reason logged once (a local file is never copied, a
  // named pipe never opened).
  void failingAddresses_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("refusal");  // the reason logged; empty: the request itself fails
    const QString secret = m_dir.filePath(QStringLiteral("secret.txt"));
    const QString pipe = m_dir.filePath(QStringLiteral("pipe"));
    QTest::newRow("empty") << QString() << "the address is empty";
    QTest::newRow("blank") << QStringLiteral("  ") << "the address is empty";
    QTest::newRow("unknown scheme") << QStringLiteral("ftp://x/file.bin") << "not \"ftp:\"";
    QTest::newRow("malformed") << QStringLiteral("notaurl") << "the address is relative";
    QTest::newRow("relative path") << QStringLiteral("/files/file.bin") << "the address is relative";
    QTest::newRow("local file") << QUrl::fromLocalFile(secret).toString() << "not \"file:\"";
    QTest::newRow("local file, upper case") << QStringLiteral("FILE://") + secret << "not \"file:\"";
    QTest::newRow("named pipe") << QUrl::fromLocalFile(pipe).toString() << "not \"file:\"";
    QTest::newRow("data") << QStringLiteral("data:application/octet-stream;base64,AAAA") << "not \"data:\"";
    QTest::newRow("resource") << QStringLiteral("qrc:/qt/qml/App/main.qml") << "not \"qrc:\"";
    QTest::newRow("no server") << QStringLiteral("http:///file.bin") << "names no server";
    QTest::newRow("refused port") << QStringLiteral("http://127.0.0.1:9/file.bin") << QString();
    QTest::newRow("unknown host") << QStringLiteral("http://host.invalid/file.bin") << QString();
  }
  void failingAddresses() {
    QFETCH(QString, url);
    QFETCH(QString, refusal);
    const QString secret = m_dir.filePath(QStringLiteral("secret.txt"));
    QVERIFY(writeAll(secret, "private"));
    const QString pipe = m_dir.filePath(QStringLiteral("pipe"));
    if (!QFileInfo::exists(pipe)) QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    auto failing =
        DownloadTask::create(DownloadJob{url, m_savePath, DownloadType::track, nullptr, QStringLiteral("1")}, m_thread);
    failing->setStallTimeout(5s);
    StateRecorder states;
    states.attach(*failing);
    LogCapture logs;
    runTask(failing->start());
    settle();
    QCOMPARE(states.states.last(), DownloadState::failed);
    QVERIFY(!QFileInfo::exists(m_savePath));
    QVERIFY(!logs.atLevel(Level::severe).isEmpty());
    if (!refusal.isEmpty()) {
      // Nothing made: not the file, not its partial file, not even its folder.
      QVERIFY(!QFileInfo::exists(QFileInfo(m_savePath).absolutePath()));
      const auto severe = logs.atLevel(Level::severe);
      QCOMPARE(severe.size(), 1);
      QVERIFY(severe.first().message.startsWith(m_savePath + QStringLiteral(" is not downloaded: ")));
      QVERIFY2(severe.first().message.contains(refusal), qPrintable(severe.first().message));
      QVERIFY(!severe.first().message.contains(secret));
      QVERIFY(m_server->requests().isEmpty());
    }

    const QByteArray content = FileServer::makeContent(20000);
    m_server->addFile(QStringLiteral("/file.bin"), content);
    auto task = DownloadTask::create(job(), m_thread);
    runTask(task->start());
    settle();
    QVERIFY(readAll(m_savePath) == content);
  }

  // Something other than a file where the download writes: refused at once
  // and left as it is, never opened (a named pipe would block the transfer
  // thread, and every other download with it, until someone reads it).
  // Another download on the same thread completes right after.
  void notARegularFile_data() {
    QTest::addColumn<QString>("at");  // "partial" or "final"
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    const QString notRegular = QStringLiteral(".partial is not a regular file");
    const QString occupied = QStringLiteral("something other than a file is in its place");
    QTest::newRow("pipe as the partial file") << "partial"
                                              << "pipe" << notRegular;
    QTest::newRow("pipe at the final path") << "final"
                                            << "pipe" << occupied;
    QTest::newRow("folder as the partial file") << "partial"
                                                << "folder" << notRegular;
    QTest::newRow("folder at the final path") << "final"
                                              << "folder" << occupied;
    QTest::newRow("link as the partial file") << "partial"
                                              << "link" << notRegular;
    QTest::newRow("device as the partial file") << "partial"
                                                << "device" << notRegular;
  }
  void notARegularFile() {
    QFETCH(QString, at);
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    m_server->addFile(QStringLiteral("/file.bin"), FileServer::makeContent(20000));
    QVERIFY(QDir().mkpath(QFileInfo(m_savePath).absolutePath()));
    const QString path = at == QLatin1String("partial") ? m_savePath + QStringLiteral(".partial") : m_savePath;
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("pipe")) QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    if (kind == QLatin1String("folder")) QVERIFY(QDir().mkpath(path));
    if (kind == QLatin1String("link")) {
      const QString target = m_dir.filePath(QStringLiteral("elsewhere %1").arg(m_case));
      QVERIFY(writeAll(target, "not this download's"));
      QVERIFY(QFile::link(target, path));
    }
    if (kind == QLatin1String("device") && ::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
      QSKIP("cannot make a device node here");
    const QFileInfo before(path);

    auto task = DownloadTask::create(job(), m_thread);
    StateRecorder recorder;
    recorder.attach(*task);
    LogCapture logs;
    QElapsedTimer clock;
    clock.start();
    runTask(task->start(), 5s);
    settle();
    QVERIFY(clock.elapsed() < 2000);
    QCOMPARE(recorder.text(), QStringLiteral("inQueue downloading failed"));
    QVERIFY(m_server->requests().isEmpty());
    const auto severe = logs.atLevel(Level::severe);
    QCOMPARE(severe.size(), 1);
    QVERIFY2(severe.first().message.contains(refusal), qPrintable(severe.first().message));
    // Left in place, as it was.
    const QFileInfo after(path);
    QVERIFY(after.exists() || after.isSymLink());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    if (kind == QLatin1String("link")) QCOMPARE(readAll(after.symLinkTarget()), QByteArray("not this download's"));

    const QString other = m_dir.filePath(QStringLiteral("other %1.flac").arg(m_case));
    auto next = DownloadTask::create(
        DownloadJob{m_server->url(QStringLiteral("/file.bin")), other, DownloadType::goodie, nullptr, {}}, m_thread);
    runTask(next->start(), 5s);
    QCOMPARE(readAll(other), FileServer::makeContent(20000));
  }

  // A server that accepts the connection and never answers, or never ends
  // its headers, is given up on after the stall time, for a fresh download
  // as for the length asked before a resume; its connection is closed.
  void silentServer_data() {
    QTest::addColumn<QByteArray>("sent");  // what the server sends before falling silent
    QTest::addColumn<bool>("resuming");
    QTest::newRow("accepts, says nothing") << QByteArray() << false;
    QTest::newRow("accepts, says nothing, resuming") << QByteArray() << true;
    QTest::newRow("headers never end") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << false;
    QTest::newRow("status line only") << QByteArray("HTTP/1.1 200 OK\r\n") << true;
  }
  void silentServer() {
    QFETCH(QByteArray, sent);
    QFETCH(bool, resuming);
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> open;
    connect(&silent, &QTcpServer::newConnection, this, [&]() {
      while (QTcpSocket* socket = silent.nextPendingConnection()) {
        open << socket;
        connect(socket, &QTcpSocket::readyRead, socket, [socket, sent]() {
          socket->readAll();
          if (!sent.isEmpty() && !socket->property("answered").toBool()) {
            socket->setProperty("answered", true);
            socket->write(sent);
          }
        });
      }
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1/file.bin").arg(silent.serverPort());
    auto task = DownloadTask::create(DownloadJob{url, m_savePath, DownloadType::cover, nullptr, {}}, m_thread);
    if (resuming) {
      QVERIFY(QDir().mkpath(QFileInfo(m_savePath).absolutePath()));
      QVERIFY(writeAll(task->partialPath(), "kept"));
    }
    task->setStallTimeout(400ms);
    StateRecorder recorder;
    recorder.attach(*task);
    LogCapture logs;
    QElapsedTimer clock;
    clock.start();
    runTask(task->start(), 10s);
    settle();
    QVERIFY(clock.elapsed() >= 400);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(recorder.states.last(), DownloadState::failed);
    QVERIFY(!open.isEmpty());
    QVERIFY(!logs.withMessage(QStringLiteral("No data received for 0.4 seconds")).isEmpty());
    // The connection is closed, and a partial file kept for the next attempt.
    QTRY_VERIFY(std::all_of(open.begin(), open.end(),
                            [](QTcpSocket* s) { return s->state() == QAbstractSocket::UnconnectedState; }));
    if (resuming) QCOMPARE(readAll(task->partialPath()), QByteArray("kept"));
    qDeleteAll(open);
  }

  // An absurd "Content-Length" on the answer itself is no size: progress
  // knows no total, and nothing overflows. The server closes after the real
  // body, so the download fails with what it had.
  void absurdLengthIsUnknown() {
    FileServer::Faults absurd;
    absurd.lengthDelta = 9223372036854775000LL - 200000;
    absurd.dripBytes = 20000;
    absurd.dripIntervalMs = 20;
    m_server->addFile(QStringLiteral("/file.bin"), FileServer::makeContent(200000), absurd);
    auto task = DownloadTask::create(job(), m_thread);
    QList<double> fractions;
    QList<std::optional<qint64>> expected;
    connect(task.get(), &DownloadTask::progressChanged, this, [&](double p) {
      fractions << p;
      expected << task->bytesExpected();
    });
    StateRecorder recorder;
    recorder.attach(*task);
    runTask(task->start());
    settle();
    QCOMPARE(recorder.states.last(), DownloadState::failed);
    QVERIFY(!fractions.isEmpty());
    for (const auto& e : expected) QCOMPARE(e, std::optional<qint64>());
    for (const double p : fractions) QVERIFY(p >= 0 && p <= 1);
    QCOMPARE(task->totalSize(), std::optional<qint64>());
    QVERIFY(task->bytesReceived() > 0);
  }

  // A partial file kept after a failure is resumed by the next attempt.
  void failureThenResume() {
    const QByteArray content = FileServer::makeContent(50000, 7);
    FileServer::Faults drop;
    drop.dropAfter = 12345;
    m_server->addFile(QStringLiteral("/file.bin"), content, drop);
    auto task = DownloadTask::create(job(), m_thread);
    StateRecorder recorder;
    recorder.attach(*task);
    runTask(task->start());
    m_server->setFaults(QStringLiteral("/file.bin"), {});
    runTask(task->start());
    settle();

    QCOMPARE(recorder.text(), QStringLiteral("inQueue downloading failed downloading inQueue finished"));
    QVERIFY(readAll(m_savePath) == content);
    QCOMPARE(m_server->requests(QStringLiteral("GET"), QStringLiteral("/file.bin")).last().range,
             QByteArray("bytes=12345-50000"));
  }

  // A server that ignores the range appends the whole file: the finished file
  // is longer than announced, so the task deletes it and says so (the manager
  // then queues the job again).
  void rangeIgnored() {
    const QByteArray content = FileServer::makeContent(5000);
    FileServer::Faults f;
    f.ignoreRange = true;
    m_server->addFile(QStringLiteral("/file.bin"), content, f);
    auto task = DownloadTask::create(job(), m_thread);
    QVERIFY(QDir().mkpath(QFileInfo(m_savePath).absolutePath()));
    QVERIFY(writeAll(task->partialPath(), content.left(1000)));
    StateRecorder recorder;
    recorder.attach(*task);
    runTask(task->start());
    settle();
    QCOMPARE(recorder.text(), QStringLiteral("inQueue downloading inQueue finished"));
    QVERIFY(task->finishedWithWrongSize());
    QVERIFY(!QFileInfo::exists(m_savePath));
    QVERIFY(!QFileInfo::exists(task->partialPath()));
    QCOMPARE(task->totalSize(), std::optional<qint64>(5000));
  }

  void cancelDuringTransfer() {
    auto task = slowTask();
    StateRecorder recorder;
    recorder.attach(*task);
    LogCapture logs;
    bool ended = false;
    fireAndForget([](std::shared_ptr<DownloadTask> t, bool& done) -> QCoro::Task<> {
      co_await t->start();
      done = true;
    }(task, ended));
    QVERIFY(waitUntil([&]() { return QFileInfo(task->partialPath()).size() > 4000; }));

    QCOMPARE(task->stateEvents().pendingCount(), std::size_t(0));
    task->cancel();
    QVERIFY(task->cancelRequested());
    // Reported at once, before the request has stopped; the transfer deletes the partial file.
    QCOMPARE(task->stateEvents().pendingCount(), std::size_t(1));
    QTRY_VERIFY(!QFileInfo::exists(task->partialPath()));

    QVERIFY(waitUntil([&]() { return ended; }));
    settle();
    QCOMPARE(recorder.text(), QStringLiteral("inQueue downloading canceled canceled"));
    QVERIFY(!QFileInfo::exists(task->partialPath()));
    QVERIFY(!QFileInfo::exists(m_savePath));
    QVERIFY(logs.atLevel(Level::severe).isEmpty());
  }

  // A cancellation right after a pause: the attempt stopped by the pause
  // ends after the cancellation was asked for, and its late report of the
  // pause must not outlive the cancellation.
  void cancelRightAfterPause() {
    auto task = slowTask();
    StateRecorder recorder;
    recorder.attach(*task);
    fireAndForget(task->start());
    QVERIFY(waitUntil([&]() { return task->bytesReceived() > 4000; }));
    task->pause();
    // The transfer stops and reports the pause before the task hears of the
    // cancellation: what it reported is still on its way to this thread.
    auto* there = new QObject();
    there->moveToThread(m_thread);
    for (int i = 0; i < 3; ++i)
      QMetaObject::invokeMethod(
          there, []() {}, Qt::BlockingQueuedConnection);
    there->deleteLater();
    task->cancel();
    QVERIFY(waitUntil([&]() { return !task->isRunning(); }));
    settle();
    QCOMPARE(recorder.states.last(), DownloadState::canceled);
    const auto firstCancel = recorder.states.indexOf(DownloadState::canceled);
    QVERIFY2(!recorder.states.mid(firstCancel).contains(DownloadState::paused), qPrintable(recorder.text()));
    QTRY_VERIFY(!QFileInfo::exists(task->partialPath()));
  }

  void pauseThenResume_data() {
    QTest::addColumn<int>("resumeAfterMs");  // -1: resume in the same turn as the pause
    QTest::newRow("resume later") << 100;
    QTest::newRow("resume at once") << -1;
  }

  void pauseThenResume() {
    QFETCH(int, resumeAfterMs);
    const QByteArray content = FileServer::makeContent(200000, 3);
    FileServer::Faults drip;
    drip.dripBytes = 4000;
    drip.dripIntervalMs = 10;
    m_server->addFile(QStringLiteral("/file.bin"), content, drip);
    auto task = DownloadTask::create(job(), m_thread);
    StateRecorder recorder;
    recorder.attach(*task);
    fireAndForget(task->start());
    QVERIFY(waitUntil([&]() { return QFileInfo(task->partialPath()).size() > 8000; }));

    task->pause();
    QCOMPARE(task->state(), DownloadState::paused);
    QVERIFY(task->pauseRequested());
    if (resumeAfterMs >= 0) {
      QVERIFY(waitUntil([&]() { return recorder.count(DownloadState::paused) == 2 && !task->isRunning(); }));
      QTest::qWait(resumeAfterMs);
      QVERIFY(QFileInfo::exists(task->partialPath()));
    }
    const qint64 kept = QFileInfo(task->partialPath()).size();
    m_server->setFaults(QStringLiteral("/file.bin"), {});
    task->resume();
    QCOMPARE(task->state(), DownloadState::downloading);
    QVERIFY(!task->pauseRequested());

    QVERIFY(waitUntil([&]() { return recorder.count(DownloadState::finished) == 1; }));
    settle();
    QCOMPARE(recorder.text(), QStringLiteral("inQueue downloading paused paused downloading inQueue finished"));
    QVERIFY(readAll(m_savePath) == content);
    const auto gets = m_server->requests(QStringLiteral("GET"), QStringLiteral("/file.bin"));
    QCOMPARE(gets.size(), 2);
    QVERIFY(gets.last().range.startsWith("bytes="));
    if (resumeAfterMs >= 0) QCOMPARE(gets.last().range, QByteArray("bytes=") + QByteArray::number(kept) + "-200000");
  }

  // A connection that goes silent fails the attempt well before the time a
  // whole transfer may take, and closes it.
  void stallEndsTheAttempt() {
    FileServer::Faults f;
    f.stallAfter = 1000;
    m_server->addFile(QStringLiteral("/file.bin"), FileServer::makeContent(10000), f);
    auto task = DownloadTask::create(job(), m_thread);
    QCOMPARE(task->stallTimeout(), 60000ms);
    task->setStallTimeout(400ms);
    StateRecorder recorder;
    recorder.attach(*task);
    QElapsedTimer clock;
    clock.start();
    runTask(task->start());
    settle();
    QVERIFY(clock.elapsed() >= 400);
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(recorder.states.last(), DownloadState::failed);
    QTRY_COMPARE(m_server->openResponses(), 0);
  }

  // A slow but steady transfer is not a stall, however long it takes.
  void slowIsNotStalled() {
    const QByteArray content = FileServer::makeContent(30000);
    FileServer::Faults drip;
    drip.dripBytes = 1000;
    drip.dripIntervalMs = 50;  // 1.5 s in all, each gap far below the limit
    m_server->addFile(QStringLiteral("/file.bin"), content, drip);
    auto task = DownloadTask::create(job(), m_thread);
    task->setStallTimeout(400ms);
    StateRecorder recorder;
    recorder.attach(*task);
    runTask(task->start());
    settle();
    QCOMPARE(recorder.states.last(), DownloadState::finished);
    QVERIFY(readAll(m_savePath) == content);
  }

  // The final path is replaced whole; until then it keeps what it had.
  void replacesExistingFile() {
    const QByteArray content = FileServer::makeContent(3000);
    m_server->addFile(QStringLiteral("/file.bin"), content);
    QVERIFY(QDir().mkpath(QFileInfo(m_savePath).absolutePath()));
    QVERIFY(writeAll(m_savePath, "old file"));
    auto task = DownloadTask::create(job(), m_thread);
    runTask(task->start());
    QVERIFY(readAll(m_savePath) == content);
  }

  // HTTPS verifies the server: a certificate nobody vouches for fails the
  // attempt before any byte is written; a trusted one downloads.
  void https_data() {
    QTest::addColumn<bool>("trusted");
    QTest::newRow("trusted") << true;
    QTest::newRow("untrusted") << false;
  }

  void https() {
    QFETCH(bool, trusted);
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    const QString cert = m_dir.filePath(QStringLiteral("cert.pem"));
    const QStringList args{"req",
                           "-x509",
                           "-newkey",
                           "ec",
                           "-pkeyopt",
                           "ec_paramgen_curve:prime256v1",
                           "-nodes",
                           "-keyout",
                           key,
                           "-out",
                           cert,
                           "-days",
                           "1",
                           "-subj",
                           "/CN=127.0.0.1",
                           "-addext",
                           "subjectAltName=IP:127.0.0.1"};
    QCOMPARE(QProcess::execute(QStringLiteral("openssl"), args), 0);
    QFile keyFile(key), certFile(cert);
    QVERIFY(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
    const QSslCertificate certificate(&certFile, QSsl::Pem);
    delete m_server;
    m_server = new FileServer(this);
    m_server->enableTls(certificate, QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
    QVERIFY(m_server->start());
    const QByteArray content = FileServer::makeContent(100000);
    m_server->addFile(QStringLiteral("/file.bin"), content);

    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    if (trusted) {
      QSslConfiguration config = original;
      config.addCaCertificate(certificate);
      QSslConfiguration::setDefaultConfiguration(config);
    }
    auto task = DownloadTask::create(job(), m_thread);
    StateRecorder recorder;
    recorder.attach(*task);
    LogCapture logs;
    runTask(task->start());
    QSslConfiguration::setDefaultConfiguration(original);
    settle();

    if (trusted) {
      QCOMPARE(recorder.states.last(), DownloadState::finished);
      QVERIFY(readAll(m_savePath) == content);
    } else {
      QCOMPARE(recorder.states.last(), DownloadState::failed);
      QCOMPARE(QFileInfo(task->partialPath()).size(), 0);
      QVERIFY(!logs.atLevel(Level::severe).isEmpty());
    }
  }

  // A file that cannot be written is a failure of its own: logged, partial removed.
  // A disk that fills up mid-download: the task fails with the system's
  // reason, said once. Needs a small tmpfs, so root with mount rights.
  void fullDiskGivesTheSystemsReason() {
    const QString mountPoint = m_dir.filePath(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(mountPoint));
    if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mountPoint}) != 0)
      QSKIP("cannot mount a small tmpfs here");
    struct Unmount {
      QString path;
      ~Unmount() { QProcess::execute(QStringLiteral("umount"), {path}); }
    } unmount{mountPoint};
    m_server->addFile(QStringLiteral("/big.bin"), FileServer::makeContent(512 * 1024));
    auto task = DownloadTask::create(
        DownloadJob{m_server->url(QStringLiteral("/big.bin")), mountPoint + QStringLiteral("/big.bin"),
                    DownloadType::goodie, nullptr, QStringLiteral("8")},
        m_thread);
    StateRecorder recorder;
    recorder.attach(*task);
    LogCapture logs;
    runTask(task->start());
    settle();
    QCOMPARE(recorder.states.last(), DownloadState::failed);
    const auto severe = logs.atLevel(Level::severe);
    QVERIFY(!severe.isEmpty());
    const QString message = severe.first().message;
    QVERIFY2(message.contains(QStringLiteral("No space left on device")), qPrintable(message));
    QCOMPARE(message.count(QStringLiteral("Cannot write")), 1);
  }

  void unwritableFolder() {
    const QByteArray content = FileServer::makeContent(3000);
    m_server->addFile(QStringLiteral("/file.bin"), content);
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    QVERIFY(writeAll(blocker, "a file where a folder should be"));
    auto task = DownloadTask::create(
        DownloadJob{m_server->url(QStringLiteral("/file.bin")), blocker + QStringLiteral("/x/track.flac"),
                    DownloadType::goodie, nullptr, QStringLiteral("7")},
        m_thread);
    StateRecorder recorder;
    recorder.attach(*task);
    LogCapture logs;
    runTask(task->start());
    settle();
    QCOMPARE(recorder.text(), QStringLiteral("inQueue downloading failed"));
    QCOMPARE(logs.atLevel(Level::severe).size(), 1);
  }
};

QTEST_GUILESS_MAIN(TestDownloadTask)
#include "test_download_task.moc"
