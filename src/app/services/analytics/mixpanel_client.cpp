/*
 * Posts analytics events one at a time as JSON and judges the answers. track() builds the body,
 * counts the request in m_pending and starts send() without waiting for it. When the reply
 * arrives, finished() reports any failure through the callback and lowers the count, emitting
 * idle() when it reaches zero. A failed event is not sent again.
 */
#include "services/analytics/mixpanel_client.h"

#include "core/async.h"
#include "core/network/http.h"

#include <QDateTime>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>
#include <QUuid>

namespace zd {

MixpanelClient::MixpanelClient(QString token, QUrl endpoint, QString distinctId, ErrorCallback onError, QObject* parent)
    : QObject(parent), m_token(std::move(token)), m_distinctId(std::move(distinctId)), m_onError(std::move(onError)) {
  // Trailing slashes are cut before the suffix is added: "/api//" becomes "/api/track", and an
  // empty path becomes "/track".
  QString path = endpoint.path();
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  endpoint.setPath(path + QStringLiteral("/track"));
  // verbose=1: the answer says whether the event was accepted, and why not.
  endpoint.setQuery(QStringLiteral("verbose=1"));
  m_trackUrl = endpoint;
}

Json MixpanelClient::eventBody(const QString& event, const Json& properties, qint64 timeMs,
                               const QString& insertId) const {
  // Properties that are not an object are replaced by an empty one. The client's own keys are
  // written afterwards, so they win over the caller's keys of the same name.
  Json props = properties.is_object() ? properties : Json::object();
  props["token"] = m_token.toStdString();
  props["time"] = timeMs;
  props["distinct_id"] = m_distinctId.toStdString();
  props["$insert_id"] = insertId.toStdString();
  Json e = Json::object();
  e["event"] = event.toStdString();
  e["properties"] = std::move(props);
  return Json::array({std::move(e)});
}

void MixpanelClient::track(const QString& event, const Json& properties) {
  const QString insertId = QUuid::createUuid().toString(QUuid::Id128);
  const std::string body = dumpJson(eventBody(event, properties, QDateTime::currentMSecsSinceEpoch(), insertId));
  QNetworkRequest request(m_trackUrl);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  request.setRawHeader("Accept", "application/json");
  // Counted before send() starts, so finished() has this request to take off however soon the
  // reply comes.
  ++m_pending;
  fireAndForget(send(request, QByteArray::fromStdString(body)), QStringLiteral("analytics"));
}

QCoro::Task<> MixpanelClient::send(QNetworkRequest request, QByteArray body) {
  // The client may be destroyed while the request is awaited; the guarded pointer is then null and
  // the reply is dropped.
  QPointer<MixpanelClient> self(this);
  const http::Response reply = co_await http::post(request, body);
  if (self) self->finished(reply);
}

void MixpanelClient::finished(const http::Response& reply) {
  const QByteArray& body = reply.body;
  QString error;
  if (!reply.hasStatus()) {
    error = reply.errorString;
  } else if (reply.status < 200 || reply.status > 299) {
    error = QStringLiteral("HTTP %1 %2").arg(reply.status).arg(reply.reason);
  } else {
    // {"status": 1, "error": null} when accepted; a bare "1" from older endpoints.
    try {
      const Json answer = parseJson(body);
      // A missing status is read as 0 and so as a rejection: {"status": 1} is accepted, {} is not.
      const bool accepted = answer.is_object() ? answer.value("status", Json(0)) == Json(1) : answer == Json(1);
      if (!accepted) {
        error = QStringLiteral("rejected: ") +
                (answer.is_object() && answer.contains("error") && answer["error"].is_string()
                     ? toQString(answer["error"].get<std::string>())
                     : QString::fromUtf8(body.left(200)));
      }
    } catch (const DecodeError&) {
      error = QStringLiteral("unexpected answer: ") + QString::fromUtf8(body.left(200));
    }
  }
  if (!error.isEmpty() && m_onError) m_onError(error);
  // With two requests open, the first reply leaves 1 and stays silent; the second leaves 0 and
  // emits idle(), after its error callback.
  if (--m_pending == 0) Q_EMIT idle();
}

}  // namespace zd
