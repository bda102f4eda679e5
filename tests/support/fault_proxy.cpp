/*
 * Relays TCP connections to a server on the local host and spoils some of the answers on a
 * repeatable schedule. Each accepted connection gets a ProxiedExchange, which collects the request
 * head and asks plan() what is to happen. Status and cut-head faults are answered without
 * contacting the upstream; other requests are forwarded, and pump() passes the answer back until
 * inject() starts the fault at its planned byte. Exchanges report results through noteOutcome(),
 * which plan() uses to limit runs of failures. Counters and events go to an optional report file.
 */
#include "fault_proxy.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QPointer>
#include <QSaveFile>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

#include <random>

namespace zd::test {

enum class FaultKind { none, reset, stall, longStall, status, trickle, cutHead };

// A default plan means the request passes untouched. Its empty path also makes noteOutcome()
// ignore the exchange.
struct FaultProxy::Plan {
  FaultKind kind = FaultKind::none;
  qint64 atByte = 0;  // of the answer (head included) where the fault starts
  int status = 0;     // 500, 503 or 429
  int cutBytes = 0;   // of the head, for cutHead
  QString path;       // of a GET that may be spoiled
  QByteArray range;
};

namespace {

QByteArray statusAnswer(int status, int retryAfter) {
  const QByteArray reason = status == 429   ? "Too Many Requests"
                            : status == 503 ? "Service Unavailable"
                                            : "Internal Server Error";
  // The length is taken from the finished body, so changing the text keeps the answer consistent:
  // for 429 the body has 31 bytes.
  const QByteArray body = "<html>" + reason + "</html>\n";
  QByteArray head =
      "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
      "\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
  if (status == 429) head += "Retry-After: " + QByteArray::number(retryAfter) + "\r\n";
  return head + "\r\n" + body;
}

// Closes a socket with a reset rather than an orderly end.
void resetConnection(QTcpSocket* socket) {
  const qintptr fd = socket->socketDescriptor();
  if (fd >= 0) {
    // Lingering switched on with a time of 0 makes closing send a reset and drop unsent data.
    // Callers therefore flush first whatever the client is meant to receive.
    const linger hard{1, 0};
    ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  }
  socket->abort();
}

}  // namespace

// One client connection and its request to the upstream server.
class ProxiedExchange : public QObject {
 public:
  ProxiedExchange(FaultProxy* proxy, QTcpSocket* client) : QObject(proxy), m_proxy(proxy), m_client(client) {
    // The exchange is a child of the proxy and the client socket a child of the exchange, so
    // deleting either parent cleans up what is below it.
    client->setParent(this);
    connect(client, &QTcpSocket::readyRead, this, &ProxiedExchange::fromClient);
    connect(client, &QTcpSocket::disconnected, this, &ProxiedExchange::finish);
    connect(client, &QTcpSocket::bytesWritten, this, &ProxiedExchange::pump);
    m_trickleTick.setInterval(250);
    connect(&m_trickleTick, &QTimer::timeout, this, [this]() {
      if (m_trickleClock.elapsed() >= qint64(m_proxy->m_config.trickleSeconds * 1000)) {
        m_trickleTick.stop();
        m_trickling = false;
      } else {
        // Four ticks a second each add a quarter of the rate: 1000 bytes per second gives 250 per
        // tick. The minimum of 1 keeps rates below 4 from stopping altogether.
        m_trickleCredit += std::max(1, m_proxy->m_config.trickleBytesPerSecond / 4);
      }
      pump();
    });
  }

 private:
  void injected(const char* kind) {
    m_proxy->count(kind);
    m_proxy->event(kind, m_plan.path, m_plan.range);
  }

  void fromClient() {
    const QByteArray data = m_client->readAll();
    // Once an upstream exists, client bytes pass through unread. A further request on the same
    // connection therefore gets no plan of its own and is not counted.
    if (m_upstream) {
      m_upstream->write(data);
      return;
    }
    m_request += data;
    const qsizetype end = m_request.indexOf("\r\n\r\n");
    if (end < 0) {
      // A head that has not ended after 64 KiB is given up, which bounds the memory used by a
      // client that never sends the blank line.
      if (m_request.size() > 64 * 1024) finish();
      return;
    }
    const QList<QByteArray> lines = m_request.left(end).split('\n');
    // value() gives an empty string for missing parts, so a malformed request line is no GET and
    // gets the default plan.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    QByteArray range;
    for (const QByteArray& line : lines) {
      const qsizetype colon = line.indexOf(':');
      if (colon > 0 && line.left(colon).trimmed().compare("range", Qt::CaseInsensitive) == 0)
        range = line.mid(colon + 1).trimmed();
    }
    m_proxy->count("requests");
    if (!range.isEmpty()) m_proxy->count("rangeRequests");
    m_plan = m_proxy->plan(first.value(0), first.value(1), range);
    if (m_plan.kind == FaultKind::status) {
      // A 429 does not count as a failure and even clears the path's run, while 500 and 503 extend
      // it.
      m_proxy->noteOutcome(m_plan.path, m_plan.status != 429);
      injected(m_plan.status == 429 ? "status429" : m_plan.status == 503 ? "status503" : "status500");
      m_client->write(statusAnswer(m_plan.status, m_proxy->m_config.retryAfterSeconds));
      m_client->disconnectFromHost();
      return;
    }
    if (m_plan.kind == FaultKind::cutHead) {
      m_proxy->noteOutcome(m_plan.path, true);
      injected("cutHead");
      // The cut is between 0 and 40 bytes, always short of the blank line: 12 leaves "HTTP/1.1
      // 200", and 0 sends nothing before the reset.
      m_client->write(
          QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n").left(m_plan.cutBytes));
      m_client->flush();
      resetConnection(m_client);
      finish();
      return;
    }
    m_upstream = new QTcpSocket(this);
    connect(m_upstream, &QTcpSocket::connected, this, [this]() { m_upstream->write(m_request); });
    connect(m_upstream, &QTcpSocket::readyRead, this, [this]() {
      m_pending += m_upstream->readAll();
      pump();
    });
    connect(m_upstream, &QTcpSocket::disconnected, this, [this]() {
      m_upstreamDone = true;
      pump();
    });
    connect(m_upstream, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
      // A remote close is followed by disconnected(), which handles it. Other errors, such as a
      // refused connection, may come without that signal, so they must end the answer here.
      if (error == QAbstractSocket::RemoteHostClosedError) return;
      m_upstreamDone = true;
      pump();
    });
    m_upstream->connectToHost(QHostAddress::LocalHost, m_proxy->m_upstreamPort);
  }

  void pump() {
    if (!m_client || m_paused || m_done) return;
    while (!m_pending.isEmpty()) {
      if (m_client->bytesToWrite() > 512 * 1024) return;  // on again at bytesWritten
      qint64 n = m_pending.size();
      // The write stops exactly at the fault offset. With atByte 1000 and 1500 bytes pending, 1000
      // are sent, the fault starts and 500 wait. An answer shorter than atByte ends undisturbed.
      if (!m_faulted && m_plan.kind != FaultKind::none) n = std::min(n, m_plan.atByte - m_sent);
      if (m_trickling) n = std::min<qint64>(n, m_trickleCredit);
      if (n > 0) {
        m_client->write(m_pending.constData(), n);
        m_pending.remove(0, n);
        m_sent += n;
        m_proxy->count("bytes", n);
        if (m_trickling) m_trickleCredit -= n;
      }
      if (!m_faulted && m_plan.kind != FaultKind::none && m_sent == m_plan.atByte) {
        m_faulted = true;
        if (!inject()) return;
        continue;
      }
      if (m_trickling) return;  // on again at the next tick
    }
    if (m_upstreamDone && m_pending.isEmpty()) {
      // m_done is set before the orderly close so that finish() does not abort a client still
      // receiving its last bytes. An answer that was stalled or trickled but completed lands here
      // too, and clears the path's failure run.
      m_done = true;
      m_proxy->noteOutcome(m_plan.path, false);
      m_client->disconnectFromHost();
    }
  }

  // Starts the planned fault; false when the answer is not to go on now.
  bool inject() {
    const FaultProxy::Config& c = m_proxy->m_config;
    switch (m_plan.kind) {
      case FaultKind::reset:
        m_proxy->noteOutcome(m_plan.path, true);
        injected("reset");
        m_paused = true;  // flush() below reports bytes written at once, which would pump again
        m_client->flush();
        resetConnection(m_client);
        finish();
        return false;
      case FaultKind::stall:
        injected("stall");
        // pump() does nothing while m_paused is set; upstream data keeps collecting in m_pending
        // and goes out when the timer ends the pause.
        m_paused = true;
        QTimer::singleShot(int(c.stallSeconds * 1000), this, [this]() {
          m_paused = false;
          pump();
        });
        return false;
      case FaultKind::longStall:
        m_proxy->noteOutcome(m_plan.path, true);
        injected("longStall");
        // The pause is never lifted. This also keeps the upstream abort in finish() from running
        // pump() to its normal end, which would clear the failure just noted.
        m_paused = true;
        QTimer::singleShot(int(c.longStallSeconds * 1000), this, [this]() {
          // A client still connected at this point did not give up during the stall, which is
          // counted separately.
          if (m_client && m_client->state() == QAbstractSocket::ConnectedState) m_proxy->count("longStallOutlived");
          finish();
        });
        return false;
      case FaultKind::trickle:
        injected("trickle");
        m_trickling = true;
        // Credit starts at 0, so nothing more is sent before the first tick.
        m_trickleCredit = 0;
        m_trickleClock.start();
        m_trickleTick.start();
        return false;
      case FaultKind::none:
      case FaultKind::status:
      case FaultKind::cutHead:
        break;
    }
    return true;
  }

  void finish() {
    if (m_finished) return;
    // Set before the aborts because they emit disconnected(), which calls finish() again.
    m_finished = true;
    if (m_client && m_client->state() != QAbstractSocket::UnconnectedState && !m_done) m_client->abort();
    if (m_upstream) m_upstream->abort();
    deleteLater();
  }

  FaultProxy* m_proxy;
  QPointer<QTcpSocket> m_client;
  QTcpSocket* m_upstream = nullptr;
  QByteArray m_request;
  QByteArray m_pending;
  FaultProxy::Plan m_plan;
  qint64 m_sent = 0;
  bool m_faulted = false;
  bool m_paused = false;
  bool m_trickling = false;
  qint64 m_trickleCredit = 0;
  QElapsedTimer m_trickleClock;
  QTimer m_trickleTick;
  bool m_upstreamDone = false;
  bool m_done = false;
  bool m_finished = false;
};

// Reads a comma-separated list such as "reset=0.1,stall=0.2,seed=7" over the defaults of Config.
// On failure it returns nullopt and writes through error, which must not be null then.
std::optional<FaultProxy::Config> FaultProxy::parse(const QString& faults, QString* error) {
  Config c;
  for (const QString& item : faults.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString key = item.section(QLatin1Char('='), 0, 0).trimmed();
    const QString value = item.section(QLatin1Char('='), 1).trimmed();
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The prefix is text, so it has to be handled before the number check.
    if (key == QLatin1String("prefix")) {
      c.pathPrefix = value;
      continue;
    }
    if (!ok || number < 0) {
      *error = QStringLiteral("not a number: %1").arg(item);
      return std::nullopt;
    }
    if (key == QLatin1String("seed"))
      c.seed = quint64(number);
    else if (key == QLatin1String("reset"))
      c.reset = number;
    else if (key == QLatin1String("stall"))
      c.stall = number;
    else if (key == QLatin1String("longstall"))
      c.longStall = number;
    else if (key == QLatin1String("burst"))
      c.burst = number;
    else if (key == QLatin1String("429"))
      c.tooMany = number;
    else if (key == QLatin1String("trickle"))
      c.trickle = number;
    else if (key == QLatin1String("cuthead"))
      c.cutHead = number;
    else if (key == QLatin1String("stall-s"))
      c.stallSeconds = number;
    else if (key == QLatin1String("longstall-s"))
      c.longStallSeconds = number;
    else if (key == QLatin1String("burst-n"))
      c.burstLength = std::max(1, int(number));
    else if (key == QLatin1String("retry-after"))
      c.retryAfterSeconds = int(number);
    else if (key == QLatin1String("trickle-bps"))
      c.trickleBytesPerSecond = std::max(1, int(number));
    else if (key == QLatin1String("trickle-s"))
      c.trickleSeconds = number;
    else if (key == QLatin1String("max-in-row"))
      c.maxFailuresInARow = int(number);
    else if (key == QLatin1String("spare-s"))
      c.spareSeconds = number;
    else if (key == QLatin1String("max-offset"))
      c.maxFaultOffset = std::max<qint64>(1, qint64(number));
    else {
      *error = QStringLiteral("unknown fault setting: %1").arg(key);
      return std::nullopt;
    }
  }
  // plan() shares out a single roll among these probabilities, so together they may not exceed 1;
  // whatever remains is the chance of no fault.
  if (c.reset + c.stall + c.longStall + c.burst + c.tooMany + c.trickle + c.cutHead > 1) {
    *error = QStringLiteral("the fault probabilities add up to more than 1");
    return std::nullopt;
  }
  return c;
}

FaultProxy::FaultProxy(Config config, quint16 upstreamPort, QObject* parent)
    : QTcpServer(parent), m_config(std::move(config)), m_upstreamPort(upstreamPort) {
  m_clock.start();
}

FaultProxy::~FaultProxy() {
  // A delayed write still waiting on its timer would be lost with the object, so the final counts
  // are written here.
  if (!m_reportFile.isEmpty()) writeReport();
}

bool FaultProxy::start(quint16 port) { return listen(QHostAddress::LocalHost, port); }

void FaultProxy::incomingConnection(qintptr descriptor) {
  auto* socket = new QTcpSocket;
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    return;
  }
  new ProxiedExchange(this, socket);
}

FaultProxy::Plan FaultProxy::plan(const QByteArray& method, const QByteArray& path, const QByteArray& range) {
  Plan p;
  if (method != "GET" || !QString::fromLatin1(path).startsWith(m_config.pathPrefix)) return p;
  const QString key = QString::fromLatin1(path);
  p.path = key;
  p.range = range;
  const int nth = m_seen[key]++;
  // After the allowed run of failures the path is left alone for spareSeconds, so a retrying
  // client can succeed. With a limit of 3, the request after three failures passes, as do others
  // for that path in the window. A limit of 0 turns this off.
  if (m_config.maxFailuresInARow > 0 && m_failedInARow.value(key) >= m_config.maxFailuresInARow) {
    m_failedInARow.remove(key);
    m_sparedUntil.insert(key, m_clock.elapsed() + qint64(m_config.spareSeconds * 1000));
  }
  if (m_clock.elapsed() < m_sparedUntil.value(key, -1)) {
    count("sparedInARow");
    return p;
  }
  // The explicit hash seed 0 keeps the hash from depending on a per-process seed. With the
  // configured seed and the path's request number, each request gets its own generator, so its
  // draws do not depend on how requests for different paths interleave. Bursts and spared periods
  // still depend on order and time.
  const size_t h = qHash(method + ' ' + path + ' ' + range, 0);
  std::seed_seq seq{quint32(m_config.seed), quint32(m_config.seed >> 32), quint32(h), quint32(quint64(h) >> 32),
                    quint32(nth)};
  std::mt19937_64 rng(seq);
  std::uniform_real_distribution<double> unit(0, 1);
  // The burst is shared by all eligible paths. Spared requests returned earlier and do not use it
  // up.
  if (m_burstLeft > 0) {
    --m_burstLeft;
    p.kind = FaultKind::status;
    p.status = unit(rng) < 0.5 ? 500 : 503;
    return p;
  }
  double roll = unit(rng);
  p.atByte = std::uniform_int_distribution<qint64>(1, m_config.maxFaultOffset)(rng);
  // Walks through adjoining slices of the roll. For 0.25 with reset 0.1 and stall 0.2, the first
  // step leaves 0.15 and the second goes below 0, so stall is chosen. A probability of 0 is never
  // chosen.
  const auto take = [&roll](double probability) {
    roll -= probability;
    return roll < 0;
  };
  if (take(m_config.reset)) {
    p.kind = FaultKind::reset;
  } else if (take(m_config.stall)) {
    p.kind = FaultKind::stall;
  } else if (take(m_config.longStall)) {
    p.kind = FaultKind::longStall;
  } else if (take(m_config.burst)) {
    p.kind = FaultKind::status;
    p.status = unit(rng) < 0.5 ? 500 : 503;
    // This request is the first of the burst: a length of 4 leaves 3 for the next eligible
    // requests.
    m_burstLeft = m_config.burstLength - 1;
    count("bursts");
  } else if (take(m_config.tooMany)) {
    p.kind = FaultKind::status;
    p.status = 429;
  } else if (take(m_config.trickle)) {
    p.kind = FaultKind::trickle;
  } else if (take(m_config.cutHead)) {
    p.kind = FaultKind::cutHead;
    p.cutBytes = std::uniform_int_distribution<int>(0, 40)(rng);
  }
  return p;
}

void FaultProxy::noteOutcome(const QString& path, bool failed) {
  if (path.isEmpty()) return;
  if (failed)
    ++m_failedInARow[path];
  else
    m_failedInARow.remove(path);
}

void FaultProxy::event(const char* kind, const QString& path, const QByteArray& range) {
  // The cap bounds the report's size; later events are dropped while the counters go on.
  if (m_events.size() >= 20000) return;
  m_events.append(QJsonObject{{QStringLiteral("t"), double(m_clock.elapsed()) / 1000.0},
                              {QStringLiteral("path"), path},
                              {QStringLiteral("range"), QString::fromLatin1(range)},
                              {QStringLiteral("kind"), QString::fromLatin1(kind)}});
}

void FaultProxy::count(const char* key, qint64 n) {
  m_counts[QString::fromLatin1(key)] += n;
  // Counting happens for every chunk sent, so writes are bundled: the first change starts a
  // one-second timer and those that follow share its write.
  if (m_reportFile.isEmpty() || m_reportPending) return;
  m_reportPending = true;
  QTimer::singleShot(1000, this, [this]() {
    m_reportPending = false;
    writeReport();
  });
}

QJsonObject FaultProxy::counts() const {
  QJsonObject out;
  // The fixed list makes untouched counters appear as 0. A new counter has to be added here to
  // reach the report and the summary.
  for (const char* key : {"requests", "rangeRequests", "bytes", "reset", "stall", "longStall", "longStallOutlived",
                          "bursts", "status500", "status503", "status429", "trickle", "cutHead", "sparedInARow"})
    out.insert(QString::fromLatin1(key), double(m_counts.value(QString::fromLatin1(key))));
  return out;
}

void FaultProxy::setReportFile(const QString& path) {
  m_reportFile = path;
  writeReport();
}

void FaultProxy::writeReport() {
  // QSaveFile replaces the target only at commit(), so a reader never sees a half-written report.
  // If opening fails, this write is skipped and the counts stay in memory.
  QSaveFile file(m_reportFile);
  if (!file.open(QIODevice::WriteOnly)) return;
  QJsonObject report = counts();
  report.insert(QStringLiteral("events"), m_events);
  file.write(QJsonDocument(report).toJson(QJsonDocument::Compact));
  file.commit();
}

QString FaultProxy::summary() const {
  QStringList parts;
  const QJsonObject c = counts();
  for (auto it = c.begin(); it != c.end(); ++it)
    parts << QStringLiteral("%1 %2").arg(it.key()).arg(qint64(it.value().toDouble()));
  return parts.join(QStringLiteral(", "));
}

}  // namespace zd::test
