#pragma once

#include "core/json.h"
#include "fake_http_server.h"

#include <QHash>
#include <QString>

#include <optional>

namespace zd::test {

// The store's download API on 127.0.0.1 for tests and the demo: the purchase
// information and the track-address request, answered from JSON fixtures.
// Everything else of FakeHttpServer (recording, any status, stalls, more
// handlers such as file serving) works on it too.
class FakeStore : public FakeHttpServer {
  Q_OBJECT
 public:
  static constexpr const char* kInfoPath = "/v4/downloader/info?";
  static constexpr const char* kTrackPath = "/v4/downloader/info/track?";

  explicit FakeStore(QObject* parent = nullptr);

  // The store API base to configure the client with: <base>/v4
  QString apiBase() const;

  // The token with its albums' pictures served by this store (a small
  // picture under /covers/) instead of the unreachable fixture host.
  Json withCovers(Json tokenJson) const;

  // The answer for one purchase token; a request for several tokens answers
  // the array of the known ones, in the order asked.
  void addToken(const QString& token, const Json& tokenJson);
  // Answers every purchase-information request with exactly this body.
  void setInfoBody(const QByteArray& body, int status = 200);
  // The fresh address handed out for a track token.
  void setTrackUrl(const QString& trackToken, const QString& url);
  void setTrackBody(const QByteArray& body, int status = 200);

  QList<RecordedRequest> infoRequests() const { return requestsTo(QString::fromLatin1(kInfoPath)); }
  QList<RecordedRequest> trackRequests() const { return requestsTo(QString::fromLatin1(kTrackPath)); }

 private:
  void answerInfo(const QHttpServerRequest& request, QHttpServerResponder& responder);
  void answerTrack(const QHttpServerRequest& request, QHttpServerResponder& responder);

  QHash<QString, Json> m_tokens;
  QHash<QString, QString> m_trackUrls;
  std::optional<QPair<QByteArray, int>> m_infoBody;
  std::optional<QPair<QByteArray, int>> m_trackBody;
};

}  // namespace zd::test
