#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class QSslCertificate;
class QSslKey;

namespace zd::test {

// What a file answer does wrong, on purpose.
struct FileFaults {
  bool ignoreRange = false;        // answer a range request with 200 and the whole file
  bool partialOnPlainGet = false;  // answer a plain GET with 206 (whole file as the range)
  int status = 0;                  // answer GET with this status (404, 500, ...) and an error page
  int statusTimes = -1;            // ...only the first this many GETs (-1: every one)
  QByteArray retryAfter = {};      // ...with this "Retry-After" header
  int headStatus = 0;              // answer HEAD with this status
  bool headWithoutLength = false;  // HEAD answer without Content-Length
  qint64 headLengthDelta = 0;      // HEAD announces this many bytes more than the file has
  qint64 lengthDelta = 0;          // GET announces this many bytes more than it sends
  qint64 dropAfter = -1;           // close the connection after this many body bytes
  qint64 stallAfter = -1;          // stop after this many body bytes, keeping the connection open
  int dripBytes = 0;               // send the body in pieces of this size...
  int dripIntervalMs = 0;          // ...with this pause between them
};

// Serves files over HTTP on 127.0.0.1 (random port) with HEAD and Range, and
// injects the faults a download must survive. Every response closes its
// connection, so a fault never leaks into the next request.
class FileServer : public QAbstractHttpServer {
  Q_OBJECT
 public:
  using Faults = FileFaults;

  struct Request {
    QString method;
    QString path;
    QByteArray range;  // the "Range" header, empty when absent
    QList<QPair<QByteArray, QByteArray>> headers;
  };

  explicit FileServer(QObject* parent = nullptr);
  ~FileServer() override;

  // Listens on 127.0.0.1 at a free port; false when that fails.
  bool start();
  // Serves HTTPS with this certificate from then on; call before start().
  void enableTls(const QSslCertificate& certificate, const QSslKey& key);
  quint16 port() const { return m_port; }
  QString url(const QString& path) const;

  void addFile(const QString& path, QByteArray content, Faults faults = {});
  void setFaults(const QString& path, Faults faults);
  // Answers `from` with 302 to `to` (a path on this server or a full address).
  void addRedirect(const QString& from, const QString& to);

  QList<Request> requests() const { return m_requests; }
  QList<Request> requests(const QString& method, const QString& path) const;
  void clearRequests() { m_requests.clear(); }
  // Responses still being sent or held open (dripping, stalled).
  int openResponses() const;

  // Deterministic bytes that differ at every offset, so a misplaced range shows.
  static QByteArray makeContent(qint64 size, quint32 seed = 1);

 Q_SIGNALS:
  void requestReceived(const QString& method, const QString& path);

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  struct File {
    QByteArray content;
    Faults faults;
    int statusAnswers = 0;  // GETs answered with faults.status so far
  };
  void send(QTcpSocket* socket, int status, QList<QPair<QByteArray, QByteArray>> headers, QByteArray body,
            const Faults& faults, bool headOnly);

  quint16 m_port = 0;
  bool m_tls = false;
  QObject* m_senders;  // parent of the responses being sent
  QHash<QString, File> m_files;
  QHash<QString, QString> m_redirects;
  QList<Request> m_requests;
};

}  // namespace zd::test
