#pragma once

#include "core/json.h"
#include "core/network/http.h"
#include "model/store/token.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace zd {

struct Globals;

// An HTTP exchange that did not succeed: no response at all (status 0:
// network failure, time-out) or a status outside 200 to 299. The text never
// holds the request's query, where the tokens travel.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, const QString& text) : std::runtime_error(text.toStdString()), m_status(status) {}
  int status() const { return m_status; }
  QString text() const { return QString::fromUtf8(what()); }

 private:
  int m_status;
};

// The two requests to the store's download API: what purchase tokens cover,
// and a fresh download address for a track. They are the download service's
// `_getPurchaseData` and `getTrackToken`, sent through the application's
// request helper (core/network/http.h). Network failures, time-outs, answers
// too large to keep and statuses outside 200 to 299 are raised as HttpError,
// bodies of the wrong shape as DecodeError; a 2xx answer other than 200 gives
// a SEVERE record and no result.
class StoreApiClient {
 public:
  // The purchase information: the store may take its time over a large
  // purchase, and the answer lists every album, track and extra of it.
  static constexpr http::Limits kInfoLimits{std::chrono::seconds(60), std::chrono::seconds(300), qint64(64) << 20};

  // apiBase: the store API base, ending in "/v4". globals: the
  // application-wide values, whose user agent is sent once it is known;
  // without them (or before) the network stack's default is sent.
  explicit StoreApiClient(QString apiBase, const Globals* globals = nullptr);

  // For tests: other limits for the purchase-information request. The track
  // address request has the default limits of every request.
  void setInfoLimits(http::Limits limits) { m_infoLimits = limits; }

  QCoro::Task<std::optional<QList<Token>>> _getPurchaseData(QStringList tokens) const;
  QCoro::Task<std::optional<QString>> getTrackToken(QStringList trackTokens) const;

  // Query values are sent as they are when they hold only characters that
  // cannot change the request (unreserved ones, "!*'()" and valid %XX
  // escapes); any other character is percent-encoded. Tokens from links are
  // already encoded and pass unchanged.
  static QByteArray queryValue(const QString& value);

  // The JSON without the values of the given keys, at any depth.
  static Json withoutKeys(const Json& json, std::initializer_list<const char*> keys);

 private:
  struct Response {
    int status = 0;
    QString reason;
    QByteArray body;
  };
  QCoro::Task<Response> _get(QUrl url, bool acceptCharset, http::Options options) const;

  QString m_apiBase;
  const Globals* m_globals;
  http::Limits m_infoLimits = kInfoLimits;
};

}  // namespace zd
