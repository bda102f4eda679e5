/*
 * Answers HTTP requests on a loopback port from rules set by a test, and keeps a record of each
 * one. No route is registered on the server, so its missing handler receives the requests and
 * dispatch() does the work. That method first records and announces the request, then looks
 * through the overrides, and turns to the registered handlers only when no override matches. Both
 * lists match on path prefixes, and since the recorded path includes the query, a prefix may end
 * in "?".
 */
#include "fake_http_server.h"

#include <QHostAddress>

#include <stdexcept>

namespace zd::test {

namespace {

QByteArray methodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get:
      return "GET";
    case QHttpServerRequest::Method::Put:
      return "PUT";
    case QHttpServerRequest::Method::Delete:
      return "DELETE";
    case QHttpServerRequest::Method::Post:
      return "POST";
    case QHttpServerRequest::Method::Head:
      return "HEAD";
    case QHttpServerRequest::Method::Options:
      return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
      return "PATCH";
    case QHttpServerRequest::Method::Connect:
      return "CONNECT";
    case QHttpServerRequest::Method::Trace:
      return "TRACE";
    default:
      return "UNKNOWN";
  }
}

}  // namespace

// The first matching header wins when a name is repeated. An absent header and one with an empty
// value both give an empty result, so use hasHeader() to tell them apart.
QByteArray RecordedRequest::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

FakeHttpServer::FakeHttpServer(QObject* parent) : QObject(parent) {
  m_server.setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    dispatch(request, std::move(responder));
  });
  // Port 0 lets the system pick a free port, so servers can run side by side; the number it picked
  // feeds baseUrl().
  const int port = m_server.listen(QHostAddress::LocalHost, 0);
  if (port <= 0) throw std::runtime_error("the fake HTTP server could not listen on 127.0.0.1");
  m_port = quint16(port);
}

FakeHttpServer::~FakeHttpServer() = default;

QUrl FakeHttpServer::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }

void FakeHttpServer::handle(const QString& pathPrefix, Handler handler) {
  m_handlers.append({pathPrefix, std::move(handler)});
}

// Prepending makes the newest rule win over older ones for the same path. Status 0 is reserved:
// dispatch() takes it as a stall.
void FakeHttpServer::respondWith(const QString& pathPrefix, int status, const QByteArray& body, int times) {
  m_overrides.prepend(Override{pathPrefix, status, body, times});
}

void FakeHttpServer::stall(const QString& pathPrefix) { m_overrides.prepend(Override{pathPrefix, 0, {}, -1}); }

void FakeHttpServer::clearOverrides() { m_overrides.clear(); }

QList<RecordedRequest> FakeHttpServer::requestsTo(const QString& pathPrefix) const {
  QList<RecordedRequest> out;
  for (const auto& r : m_requests)
    if (r.path.startsWith(pathPrefix)) out.append(r);
  return out;
}

void FakeHttpServer::writeJson(QHttpServerResponder& responder, const QByteArray& body, int status) {
  responder.write(body, "application/json", QHttpServerResponder::StatusCode(status));
}

void FakeHttpServer::dispatch(const QHttpServerRequest& request, QHttpServerResponder&& responder) {
  RecordedRequest r;
  r.method = methodName(request.method());
  r.url = request.url();
  r.path = QString::fromUtf8(request.url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
  r.headers = request.headers();
  r.body = request.body();
  m_requests.append(r);
  // This is emitted before any rule is looked up, so a directly connected slot can still add an
  // override that applies to this same request.
  Q_EMIT requestReceived(r);

  for (auto it = m_overrides.begin(); it != m_overrides.end(); ++it) {
    if (!r.path.startsWith(it->prefix)) continue;
    if (it->status == 0) {
      // Keeping the responder alive leaves the request open without an answer. clearOverrides()
      // does not touch m_stalled, so requests already stalled stay so.
      m_stalled.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
      return;
    }
    // Status and body are copied out first because erase() invalidates the iterator. With times =
    // 2 the first request leaves 1, and the second reaches 0 and removes the rule; -1 is never
    // counted down.
    const int status = it->status;
    const QByteArray body = it->body;
    if (it->times > 0 && --it->times == 0) m_overrides.erase(it);
    writeJson(responder, body, status);
    return;
  }

  const Handler* best = nullptr;
  // Starting at -1 lets an empty prefix, of length 0, serve as a catch-all. Between equal prefixes
  // the one registered first stays.
  qsizetype bestLength = -1;
  for (const auto& [prefix, handler] : m_handlers) {
    if (r.path.startsWith(prefix) && prefix.size() > bestLength) {
      best = &handler;
      bestLength = prefix.size();
    }
  }
  if (best) {
    (*best)(request, responder);
  } else {
    responder.write(QHttpServerResponder::StatusCode::NotFound);
  }
}

}  // namespace zd::test
