#pragma once

#include "core/json.h"

#include <QCoroTask>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace zd {

namespace http {
struct Response;
}

// Sends events to Mixpanel's HTTP ingestion interface: one POST of a JSON
// array with the one event to "<endpoint>/track" per event, sent at once and
// never retried. Each event carries the project token, its time in
// milliseconds, a unique $insert_id and the anonymous installation id as
// distinct_id; nothing else identifies the user.
class MixpanelClient : public QObject {
  Q_OBJECT
 public:
  using ErrorCallback = std::function<void(const QString& error)>;

  MixpanelClient(QString token, QUrl endpoint, QString distinctId, ErrorCallback onError, QObject* parent = nullptr);

  void track(const QString& event, const Json& properties);

  // The body that track sends, for the given time and insert id.
  Json eventBody(const QString& event, const Json& properties, qint64 timeMs, const QString& insertId) const;

  int pendingCount() const { return m_pending; }

 Q_SIGNALS:
  void idle();

 private:
  QCoro::Task<> send(QNetworkRequest request, QByteArray body);
  void finished(const http::Response& reply);

  QString m_token;
  QUrl m_trackUrl;
  QString m_distinctId;
  ErrorCallback m_onError;
  int m_pending = 0;
};

}  // namespace zd
