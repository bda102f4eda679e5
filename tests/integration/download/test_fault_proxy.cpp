// The fault-injecting proxy of the soak (tests/support/fault_proxy.h) in front
// of the file server: what it forwards arrives unchanged, Range included, and
// each fault does what it says.

#include "fault_proxy.h"
#include "file_server.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace zd::test;

namespace {

// One answer as it came over the connection.
struct Answer {
  // Stays 0 as well when the status line holds no number, because toInt() gives 0 for text it
  // can't read.
  int status = 0;  // 0: no complete head
  QByteArray retryAfter;
  QByteArray body;
  bool complete = false;  // the body as long as its Content-Length
  // Measured from before the connect until the connection closed or the wait ran out, so it
  // includes any stall on the way.
  qint64 ms = 0;
};

}  // namespace

// Each test runs between init() and cleanup() with its own file server. proxy() puts a fault proxy
// in front of that server, and get() makes one request through it and records what came back.
class TestFaultProxy : public QObject {
  Q_OBJECT

  FileServer* m_server = nullptr;
  QByteArray m_content;

  // A plain HTTP client, so that every request is made once (a network
  // client would send a request again after some of the faults).
  Answer get(const FaultProxy& proxy, const QByteArray& range = {}) {
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    QByteArray got;
    connect(&socket, &QTcpSocket::readyRead, this, [&]() { got += socket.readAll(); });
    // Set up before connecting, so that an early close is not missed.
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    socket.connectToHost(QHostAddress::LocalHost, proxy.port());
    QByteArray request = "GET /files/a.flac HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!range.isEmpty()) request += "Range: " + range + "\r\n";
    socket.write(request + "\r\n");
    // The close marks the end of the answer. The wait runs the event loop, which is what delivers
    // readyRead; after 20 s it only warns, and whatever has arrived is still parsed.
    if (!closed.wait(20000)) qWarning("the connection stays open");
    got += socket.readAll();
    Answer a;
    a.ms = clock.elapsed();
    const qsizetype end = got.indexOf("\r\n\r\n");
    // With no blank line after the head, status stays 0 and the body empty, but ms is already set,
    // so a fault's duration can still be checked.
    if (end < 0) return a;
    // Splitting at the line feed leaves a carriage return on each line; trimmed() takes it off the
    // header values below.
    const QList<QByteArray> lines = got.left(end).split('\n');
    a.status = lines.value(0).split(' ').value(1).toInt();
    // No body has size -1, so an answer without a Content-Length never counts as complete.
    qint64 length = -1;
    for (const QByteArray& line : lines) {
      const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
      const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed();
      if (name == "content-length") length = value.toLongLong();
      if (name == "retry-after") a.retryAfter = value;
    }
    a.body = got.mid(end + 4);
    a.complete = a.body.size() == length;
    return a;
  }

  FaultProxy* proxy(const QString& faults) {
    QString error;
    const auto config = FaultProxy::parse(faults, &error);
    // QVERIFY returns without a value and so doesn't fit a function that returns a pointer; qFatal
    // ends the whole run instead.
    if (!config) qFatal("%s", qPrintable(error));
    // Takes the server's port now, so init() must have started the server first.
    auto* p = new FaultProxy(*config, m_server->port(), this);
    if (!p->start()) qFatal("the proxy does not listen");
    return p;
  }

 private Q_SLOTS:
  void init() {
    m_server = new FileServer(this);
    QVERIFY(m_server->start());
    // Larger than every max-offset used below, the highest being 100000.
    m_content = FileServer::makeContent(300000, 7);
    m_server->addFile(QStringLiteral("/files/a.flac"), m_content);
  }
  void cleanup() { delete m_server; }

  void forwardsUnchangedWithRange() {
    FaultProxy* p = proxy(QString());
    const Answer whole = get(*p);
    QCOMPARE(whole.status, 200);
    QVERIFY(whole.body == m_content);
    const Answer tail = get(*p, "bytes=123457-");
    QCOMPARE(tail.status, 206);
    // From offset 123457 to the end, 300000 - 123457 = 176543 bytes.
    QVERIFY(tail.body == m_content.mid(123457));
    QCOMPARE(m_server->requests().last().range, QByteArray("bytes=123457-"));
    QCOMPARE(p->counts().value(QStringLiteral("requests")).toInt(), 2);
    QCOMPARE(p->counts().value(QStringLiteral("rangeRequests")).toInt(), 1);
  }

  void faults_data() {
    QTest::addColumn<QString>("faults");
    QTest::addColumn<QString>("counted");
    // -1 stands for either 500 or 503.
    QTest::addColumn<int>("status");  // 0: the connection fails
    QTest::addColumn<bool>("whole");  // the whole file arrives
    QTest::addColumn<int>("minMs");
    QTest::newRow("reset") << "reset=1,max-offset=100000"
                           << "reset" << 0 << false << 0;
    QTest::newRow("cut before the head") << "cuthead=1"
                                         << "cutHead" << 0 << false << 0;
    // The stall is set to 1 s and 900 ms is asked for, which leaves room for timer inaccuracy.
    QTest::newRow("long stall, then closed") << "longstall=1,longstall-s=1,max-offset=100000"
                                             << "longStall" << 0 << false << 900;
    QTest::newRow("short stall") << "stall=1,stall-s=1,max-offset=100000"
                                 << "stall" << 200 << true << 900;
    QTest::newRow("trickle") << "trickle=1,trickle-bps=40,trickle-s=1,max-offset=100000"
                             << "trickle" << 200 << true << 900;
    QTest::newRow("429") << "429=1,retry-after=3"
                         << "status429" << 429 << false << 0;
    QTest::newRow("burst") << "burst=1"
                           << "bursts" << -1 << false << 0;
  }
  void faults() {
    QFETCH(QString, faults);
    QFETCH(QString, counted);
    QFETCH(int, status);
    QFETCH(bool, whole);
    QFETCH(int, minMs);
    FaultProxy* p = proxy(faults);
    const Answer a = get(*p);
    // The proxy is new for each row and gets one request, so the fault's count must be exactly 1.
    QCOMPARE(p->counts().value(counted).toInt(), 1);
    // The status itself is not compared here, since the head may have arrived before the
    // connection failed.
    if (status == 0) {
      QVERIFY(!a.complete);
      QVERIFY(a.body.size() < m_content.size());
    } else if (status == -1) {
      QVERIFY(a.status == 500 || a.status == 503);
    } else {
      QCOMPARE(a.status, status);
    }
    if (status == 429) QCOMPARE(a.retryAfter, QByteArray("3"));
    if (whole) QVERIFY(a.body == m_content);
    // Only a lower bound, so a slow machine can't fail it.
    QVERIFY2(a.ms >= minMs, qPrintable(QString::number(a.ms)));
  }

  // A bound on failures in a row spares the request after them; the same
  // seed makes the same choices.
  void boundsAndSeeds() {
    // reset=1 would hit every request; with max-in-row=2 the first two fail and the third comes
    // through whole.
    FaultProxy* bounded = proxy(QStringLiteral("reset=1,max-in-row=2,max-offset=1000"));
    QVERIFY(!get(*bounded).complete);
    QVERIFY(!get(*bounded).complete);
    const Answer third = get(*bounded);
    QVERIFY(third.body == m_content);
    QCOMPARE(bounded->counts().value(QStringLiteral("sparedInARow")).toInt(), 1);

    // The chances add up to 0.8, which leaves some requests without a fault.
    const QString mixed = QStringLiteral("seed=9,reset=0.3,429=0.3,cuthead=0.2,max-offset=50000");
    FaultProxy* first = proxy(mixed);
    FaultProxy* second = proxy(mixed);
    // Both proxies see the same twelve ranges in the same order, taking turns, so equal counts
    // also show that neither disturbs the other's choices.
    for (int i = 0; i < 12; ++i) {
      get(*first, "bytes=" + QByteArray::number(i * 1000) + '-');
      get(*second, "bytes=" + QByteArray::number(i * 1000) + '-');
    }
    QCOMPARE(first->counts(), second->counts());
    // Two proxies that did nothing would have equal counts too, so some faults must really have
    // happened.
    QVERIFY(first->counts().value(QStringLiteral("reset")).toInt() > 0);
    QVERIFY(first->counts().value(QStringLiteral("status429")).toInt() > 0);
  }

  void refusesBadSettings() {
    QString error;
    // 0.7 + 0.5 is 1.2, more than chances can add up to.
    QVERIFY(!FaultProxy::parse(QStringLiteral("reset=0.7,stall=0.5"), &error));
    QVERIFY(!FaultProxy::parse(QStringLiteral("unknown=1"), &error));
    QVERIFY(!FaultProxy::parse(QStringLiteral("reset=x"), &error));
    QVERIFY(FaultProxy::parse(QStringLiteral("seed=3,reset=0.1,prefix=/any/"), &error));
  }
};

// Runs without a GUI but with the event loop that the sockets and the signal waits need.
QTEST_GUILESS_MAIN(TestFaultProxy)
#include "test_fault_proxy.moc"
