/*
 * Answers HTTP requests from files held in memory and spoils the answers as each path's faults
 * say. handleRequest records a request, then takes the first case that fits: redirect, unknown
 * path, HEAD, forced error status, byte range, whole file. Whatever the case, send builds the head
 * and gives it, with the body, to a ResponseSender, which writes to the socket and closes or holds
 * it. The senders are children of m_senders, which is how openResponses can count them.
 */
#include "file_server.h"

#include <QHttpServerRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>

namespace zd::test {

namespace {

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 206:
      return "Partial Content";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 416:
      return "Range Not Satisfiable";
    case 429:
      return "Too Many Requests";
    case 503:
      return "Service Unavailable";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Writes one response to a socket: the head at once, then the body whole, in
// drips, up to a stall or up to a drop. Lives until the connection is gone.
class ResponseSender : public QObject {
 public:
  ResponseSender(QObject* parent, QTcpSocket* socket, QByteArray head, QByteArray body,
                 const FileServer::Faults& faults)
      : QObject(parent), m_socket(socket), m_body(std::move(body)), m_faults(faults) {
    // The body is written up to m_limit only. With 1000 bytes and dropAfter 300 the limit is 300;
    // a dropAfter of 5000 changes nothing.
    m_limit = m_body.size();
    if (faults.dropAfter >= 0) m_limit = std::min(m_limit, faults.dropAfter);
    if (faults.stallAfter >= 0) m_limit = std::min(m_limit, faults.stallAfter);
    // Either signal ends the sender, so it needs no other owner while the connection lasts, and a
    // stalled one stays until the client hangs up.
    connect(socket, &QObject::destroyed, this, &QObject::deleteLater);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    socket->write(head);
    if (faults.dripBytes > 0) {
      m_timer.setInterval(faults.dripIntervalMs);
      connect(&m_timer, &QTimer::timeout, this, [this]() { writeSome(m_faults.dripBytes); });
      // Started before the first piece is written, because writeSome stops the timer when that
      // piece already reaches the limit.
      m_timer.start();
      writeSome(faults.dripBytes);
    } else {
      writeSome(m_limit);
    }
  }

 private:
  void writeSome(qint64 count) {
    if (!m_socket) return;
    // The last piece may be shorter: a limit of 10 in drips of 4 goes out as 4, 4 and 2.
    const qint64 n = std::min(count, m_limit - m_sent);
    if (n > 0) {
      m_socket->write(m_body.constData() + m_sent, n);
      m_sent += n;
    }
    // An empty body reaches its limit of 0 at once, so a HEAD answer or a redirect is closed right
    // after its head.
    if (m_sent < m_limit) return;
    m_timer.stop();
    // A stalled response keeps its connection open and silent.
    if (m_faults.stallAfter >= 0 && m_sent < m_body.size()) return;
    m_socket->disconnectFromHost();  // after the buffered bytes are out
  }

  QPointer<QTcpSocket> m_socket;
  QByteArray m_body;
  FileServer::Faults m_faults;
  qint64 m_limit = 0;
  qint64 m_sent = 0;
  QTimer m_timer;
};

}  // namespace

FileServer::FileServer(QObject* parent) : QAbstractHttpServer(parent), m_senders(new QObject(this)) {}

FileServer::~FileServer() = default;

bool FileServer::start() {
  m_port = listen(QHostAddress::LocalHost, 0);
  return m_port != 0;
}

void FileServer::enableTls(const QSslCertificate& certificate, const QSslKey& key) {
  sslSetup(certificate, key);
  m_tls = true;
}

QString FileServer::url(const QString& path) const {
  // The path is filled in last, so a percent sequence in it, such as %20, is not taken for a place
  // marker. The port is known only after start().
  return QStringLiteral("%1://127.0.0.1:%2%3")
      .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
      .arg(m_port)
      .arg(path);
}

void FileServer::addFile(const QString& path, QByteArray content, Faults faults) {
  // Replaces an earlier entry for the path, so its statusAnswers starts at 0 again.
  m_files.insert(path, File{std::move(content), faults});
}

// Keeps the content and statusAnswers: after two 503 answers, setting statusTimes to 2 again
// brings no more of them. An unknown path becomes an empty file.
void FileServer::setFaults(const QString& path, Faults faults) { m_files[path].faults = faults; }

void FileServer::addRedirect(const QString& from, const QString& to) { m_redirects.insert(from, to); }

QList<FileServer::Request> FileServer::requests(const QString& method, const QString& path) const {
  QList<Request> out;
  for (const auto& r : m_requests) {
    if (r.method == method && r.path == path) out.append(r);
  }
  return out;
}

// A response counts until its connection is gone and the event loop has deleted its sender.
int FileServer::openResponses() const { return int(m_senders->children().size()); }

QByteArray FileServer::makeContent(qint64 size, quint32 seed) {
  QByteArray out(size, Qt::Uninitialized);
  // The generator's state must not start at 0, as shifts and xors would keep it there. Seed 0
  // starts at 1, which becomes 0x42021 after the first round and gives the byte 0x21.
  quint32 x = seed * 2654435761u + 1;
  for (qint64 i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out[i] = char(x & 0xff);
  }
  return out;
}

bool FileServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  const bool head = request.method() == QHttpServerRequest::Method::Head;
  const QString path = request.url().path();
  Request record{head ? QStringLiteral("HEAD") : QStringLiteral("GET"), path, request.value("range"),
                 request.headers()};
  if (request.method() != QHttpServerRequest::Method::Get && !head) record.method = QStringLiteral("OTHER");
  m_requests.append(record);
  // Emitted before the path is looked up, so a directly connected slot can still change the faults
  // of this very request.
  Q_EMIT requestReceived(record.method, path);

  if (m_redirects.contains(path)) {
    QString target = m_redirects.value(path);
    if (target.startsWith(QLatin1Char('/'))) target = url(target);
    send(socket, 302, {{"Location", target.toUtf8()}, {"Content-Length", "0"}}, {}, {}, head);
    return true;
  }
  const auto it = m_files.constFind(path);
  if (it == m_files.constEnd()) {
    send(socket, 404, {{"Content-Type", "text/plain"}}, "no such file\n", {}, head);
    return true;
  }
  const QByteArray& content = it->content;
  const Faults& faults = it->faults;
  const qint64 size = content.size();

  // HEAD is settled before the forced status, so it neither gets that status nor uses up
  // statusTimes.
  if (head) {
    QList<QPair<QByteArray, QByteArray>> headers{{"Accept-Ranges", "bytes"}};
    if (!faults.headWithoutLength)
      headers.append({"Content-Length", QByteArray::number(size + faults.headLengthDelta)});
    send(socket, faults.headStatus ? faults.headStatus : 200, headers, {}, faults, true);
    return true;
  }
  // With status 503 and statusTimes 2, the first two GETs get the error page and the third gets
  // the file. The page itself is sent without faults.
  if (faults.status != 0 && (faults.statusTimes < 0 || m_files[path].statusAnswers < faults.statusTimes)) {
    ++m_files[path].statusAnswers;
    QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "text/html"}};
    if (!faults.retryAfter.isEmpty()) headers.append({"Retry-After", faults.retryAfter});
    send(socket, faults.status, headers, "<html>server error page</html>\n", {}, false);
    return true;
  }

  const QByteArray range = request.value("range");
  // Takes one range with a start. Other forms, such as "bytes=-500" or a list of ranges, do not
  // match and get the whole file.
  static const QRegularExpression rangePattern(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
  const auto match = rangePattern.match(QString::fromLatin1(range).trimmed());
  if (!range.isEmpty() && match.hasMatch() && !faults.ignoreRange) {
    const qint64 first = match.captured(1).toLongLong();
    qint64 last = match.captured(2).isEmpty() ? size - 1 : match.captured(2).toLongLong();
    // For 1000 bytes, "bytes=900-" and "bytes=900-5000" both end at 999 and give 100 bytes. A
    // start at 1000 gets 416, as does each matching range of an empty file.
    last = std::min(last, size - 1);
    if (first >= size || first > last) {
      send(socket, 416, {{"Content-Range", "bytes */" + QByteArray::number(size)}}, {}, {}, false);
      return true;
    }
    const QByteArray body = content.mid(first, last - first + 1);
    // dropAfter and stallAfter count from the start of this part, not of the file.
    send(socket, 206,
         {{"Content-Range", QStringLiteral("bytes %1-%2/%3").arg(first).arg(last).arg(size).toLatin1()},
          {"Content-Length", QByteArray::number(body.size() + faults.lengthDelta)}},
         body, faults, false);
    return true;
  }
  QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "application/octet-stream"},
                                               {"Accept-Ranges", "bytes"},
                                               {"Content-Length", QByteArray::number(size + faults.lengthDelta)}};
  int status = 200;
  // An empty file has no last byte to name in Content-Range, so it keeps 200.
  if (faults.partialOnPlainGet && size > 0) {
    status = 206;
    headers.append({"Content-Range", QStringLiteral("bytes 0-%1/%2").arg(size - 1).arg(size).toLatin1()});
  }
  send(socket, status, headers, content, faults, false);
  return true;
}

void FileServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) { send(socket, 404, {}, {}, {}, false); }

void FileServer::send(QTcpSocket* socket, int status, QList<QPair<QByteArray, QByteArray>> headers, QByteArray body,
                      const Faults& faults, bool headOnly) {
  bool hasLength = false;
  for (const auto& h : headers) hasLength = hasLength || h.first.compare("content-length", Qt::CaseInsensitive) == 0;
  // A length given by the caller stays, even a false one from lengthDelta. Otherwise the real size
  // is added, 13 for the 404 page; a HEAD answer without a length is left so.
  if (!hasLength && !headOnly) headers.append(qMakePair(QByteArray("Content-Length"), QByteArray::number(body.size())));
  headers.append(qMakePair(QByteArray("Connection"), QByteArray("close")));
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
  for (const auto& h : headers) head += h.first + ": " + h.second + "\r\n";
  head += "\r\n";
  new ResponseSender(m_senders, socket, head, headOnly ? QByteArray() : std::move(body), faults);
}

}  // namespace zd::test
