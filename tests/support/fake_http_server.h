#pragma once

#include <QByteArray>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace zd::test {

struct RecordedRequest {
  QByteArray method;  // "GET", "POST", ...
  QString path;       // path and query as received, percent-encoding kept
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;

  // The header's value (names compare case-insensitively); empty when absent.
  QByteArray header(const QByteArray& name) const;
  bool hasHeader(const QByteArray& name) const;
};

// A local HTTP server on 127.0.0.1 with a random port: records every request
// and hands it to the handler registered for the longest matching path prefix.
// Any path can be told to answer a given status or never to answer. Fake
// peers (the store, file servers with faults) are built on it.
class FakeHttpServer : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(const QHttpServerRequest& request, QHttpServerResponder& responder)>;

  explicit FakeHttpServer(QObject* parent = nullptr);
  ~FakeHttpServer() override;

  QUrl baseUrl() const;  // http://127.0.0.1:<port>
  quint16 port() const { return m_port; }

  void handle(const QString& pathPrefix, Handler handler);

  // Requests whose path starts with the prefix answer this status and body
  // instead of their handler, the given number of times (-1: until cleared).
  void respondWith(const QString& pathPrefix, int status, const QByteArray& body = {}, int times = -1);
  // Requests whose path starts with the prefix get no answer at all.
  void stall(const QString& pathPrefix);
  void clearOverrides();

  QList<RecordedRequest> requests() const { return m_requests; }
  QList<RecordedRequest> requestsTo(const QString& pathPrefix) const;
  void clearRequests() { m_requests.clear(); }

  static void writeJson(QHttpServerResponder& responder, const QByteArray& body, int status = 200);

 Q_SIGNALS:
  void requestReceived(const zd::test::RecordedRequest& request);

 private:
  struct Override {
    QString prefix;
    int status = 0;  // 0: stall
    QByteArray body;
    int times = -1;
  };
  void dispatch(const QHttpServerRequest& request, QHttpServerResponder&& responder);

  QHttpServer m_server;
  quint16 m_port = 0;
  QList<QPair<QString, Handler>> m_handlers;
  QList<Override> m_overrides;
  QList<RecordedRequest> m_requests;
  std::vector<std::unique_ptr<QHttpServerResponder>> m_stalled;
};

}  // namespace zd::test
