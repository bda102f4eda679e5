#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTcpServer>

#include <optional>

namespace zd::test {

// A plain-HTTP proxy on 127.0.0.1 in front of one upstream server (the file
// server), which forwards every request unchanged (its Range header included)
// and spoils some of the answers, each with its own probability:
//   reset     the connection is reset (RST) after a random number of bytes
//   stall     the answer stops for stallSeconds after a random number of bytes, then goes on
//   longstall the answer stops for longStallSeconds (longer than the client's stall limit),
//             then the connection is closed
//   burst     this and the next burstLength-1 requests (of any file) are answered 500 or 503
//   429       answered 429 with "Retry-After: retryAfterSeconds"
//   trickle   after a random number of bytes the answer goes on at trickleBytesPerSecond for
//             trickleSeconds, then at full speed
//   cuthead   the connection is closed before the end of the answer's head (after 0 or a few of
//             its bytes)
// A request that fails (reset, longstall, 500/503, cuthead) counts towards
// maxFailuresInARow of its path: after that many failed answers in a row, the
// requests of the path are not spoiled for spareSeconds (0: no bound), so
// that a client which tries a file a given number of times can always get
// it (its network client may itself send a request again at once after some
// faults: one attempt of the client can be several requests).
// Whether and how a request is spoiled depends only on the seed, the request's
// method, path and Range, and how many requests for that path came before: a
// run with the same seed makes the same choices for the same requests. HEAD
// requests pass untouched, as do those for paths outside pathPrefix.
class FaultProxy : public QTcpServer {
  Q_OBJECT
 public:
  struct Config {
    quint64 seed = 1;
    double reset = 0, stall = 0, longStall = 0, burst = 0, tooMany = 0, trickle = 0, cutHead = 0;
    double stallSeconds = 3;
    double longStallSeconds = 70;
    int burstLength = 3;
    int retryAfterSeconds = 1;
    int trickleBytesPerSecond = 4;
    double trickleSeconds = 8;
    qint64 maxFaultOffset = 4 * 1024 * 1024;  // the random byte counts are below this
    int maxFailuresInARow = 0;
    double spareSeconds = 30;
    QString pathPrefix = QStringLiteral("/files/");
  };

  // "reset=0.05,stall=0.03,longstall=0.002,burst=0.01,429=0.02,trickle=0.02,cuthead=0.02,
  //  seed=7,stall-s=3,longstall-s=70,burst-n=3,retry-after=1,trickle-bps=4,trickle-s=8,
  //  max-offset=4194304,max-in-row=2,spare-s=30,prefix=/files/"; nothing on a fault in the text.
  static std::optional<Config> parse(const QString& faults, QString* error);

  FaultProxy(Config config, quint16 upstreamPort, QObject* parent = nullptr);
  ~FaultProxy() override;

  // Listens on 127.0.0.1 at this port (0: a free one); false when that fails.
  bool start(quint16 port = 0);
  quint16 port() const { return serverPort(); }

  // What it forwarded and what it injected: requests, rangeRequests, bytes, and
  // one count per fault kind (only faults that took effect).
  QJsonObject counts() const;
  // Writes counts() as JSON into this file (atomically) whenever they change,
  // at most once a second, and at destruction; with them "events", the
  // faults that took effect (seconds since the start, path, Range, kind; the
  // first 20,000).
  void setReportFile(const QString& path);
  QString summary() const;

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  friend class ProxiedExchange;
  struct Plan;
  Plan plan(const QByteArray& method, const QByteArray& path, const QByteArray& range);
  void count(const char* key, qint64 n = 1);
  void event(const char* kind, const QString& path, const QByteArray& range);
  // The end of an answer of this path: failed on purpose, or complete.
  void noteOutcome(const QString& path, bool failed);
  void writeReport();

  Config m_config;
  quint16 m_upstreamPort;
  QHash<QString, int> m_seen;  // requests so far per path
  QHash<QString, int> m_failedInARow;
  QHash<QString, qint64> m_sparedUntil;  // ms on m_clock
  int m_burstLeft = 0;
  QHash<QString, qint64> m_counts;
  QJsonArray m_events;
  QElapsedTimer m_clock;
  QString m_reportFile;
  bool m_reportPending = false;
};

}  // namespace zd::test
