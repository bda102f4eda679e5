/*
 * Asks the store by HTTP GET what purchase tokens cover and where a track can be downloaded. Both
 * requests encode their tokens with queryValue, send the address through _get and parse the JSON
 * answer. _get throws HttpError when no answer comes or the status is outside 200 to 299, so the
 * later tests for 200 concern the other success codes. withoutKeys drops token and address fields
 * from a body before it is logged.
 */
#include "services/download/store_api_client.h"

#include "core/error_reporting/error_reporter.h"
#include "core/globals.h"
#include "core/logger.h"

#include "core/network/http.h"

#include <QNetworkRequest>

namespace zd {

namespace {

Logger& log() { return getLogger(QStringLiteral("DownloadService")); }

// The characters that JavaScript's encodeURIComponent leaves as they are.
bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '!' || c == '*' || c == '\'' || c == '(' || c == ')';
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The address without its query, for texts that may be logged.
QString safeAddress(const QUrl& url) { return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(); }

// An error text may quote the address in any of these three spellings, so each is replaced by the
// one without the query.
QString redacted(QString text, const QUrl& url) {
  const QString safe = safeAddress(url);
  text.replace(url.toString(QUrl::FullyEncoded), safe);
  text.replace(url.toString(QUrl::PrettyDecoded), safe);
  text.replace(url.toString(QUrl::FullyDecoded), safe);
  return text;
}

void recordResponse(const QUrl& url, int status, const QByteArray& body) {
  if (auto* reporter = ErrorReporter::instance())
    reporter->recordHttpResponse(QStringLiteral("GET"), url, status, body);
}

}  // namespace

// Trailing slashes go because the request paths start with one. The globals are kept as a pointer
// and read at each request, so they must outlive the client.
StoreApiClient::StoreApiClient(QString apiBase, const Globals* globals)
    : m_apiBase(std::move(apiBase)), m_globals(globals) {
  while (m_apiBase.endsWith(QLatin1Char('/'))) m_apiBase.chop(1);
}

// A percent sign followed by two hex digits is taken as already encoded and kept, so a token that
// arrives encoded is not encoded twice; a lone one becomes %25. The text a/b%2Fc% gives
// a%2Fb%2Fc%25.
QByteArray StoreApiClient::queryValue(const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  QByteArray out;
  out.reserve(utf8.size());
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (isUnreserved(c)) {
      out += c;
    } else if (c == '%' && i + 2 < utf8.size() && isHex(utf8[i + 1]) && isHex(utf8[i + 2])) {
      out += utf8.mid(i, 3);
      i += 2;
    } else {
      static const char* const kHex = "0123456789ABCDEF";
      // Where char is signed, a byte above 0x7F is negative and would index outside the digits
      // without this cast. The byte 0xC3 gives %C3.
      const auto b = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

// Builds a copy and leaves the argument alone. A listed key is dropped with everything under it,
// at any depth. Names must match in full: url does not cover original_url, which needs its own
// entry.
Json StoreApiClient::withoutKeys(const Json& json, std::initializer_list<const char*> keys) {
  if (json.is_object()) {
    Json out = Json::object();
    for (auto it = json.begin(); it != json.end(); ++it) {
      bool secret = false;
      for (const char* key : keys) secret = secret || it.key() == key;
      if (!secret) out[it.key()] = withoutKeys(it.value(), keys);
    }
    return out;
  }
  if (json.is_array()) {
    Json out = Json::array();
    for (const auto& element : json) out.push_back(withoutKeys(element, keys));
    return out;
  }
  return json;
}

QCoro::Task<StoreApiClient::Response> StoreApiClient::_get(QUrl url, bool acceptCharset, http::Options options) const {
  QNetworkRequest request(url);
  if (acceptCharset) request.setRawHeader("Accept-Charset", "utf-8");
  // Without a user agent of our own the network stack's default is sent.
  if (m_globals && m_globals->userAgent) request.setHeader(QNetworkRequest::UserAgentHeader, *m_globals->userAgent);
  const http::Response answer = co_await http::get(request, options);

  if (!answer.hasStatus()) {
    recordResponse(url, 0, {});
    throw HttpError(
        0, QStringLiteral("Store request to %1 failed: %2").arg(safeAddress(url), redacted(answer.errorString, url)));
  }
  Response response;
  response.status = answer.status;
  response.reason = answer.reason;
  response.body = answer.body;
  // Recorded before the status test, so error answers reach the reporter as well.
  recordResponse(url, response.status, response.body);
  if (response.status < 200 || response.status > 299) {
    throw HttpError(response.status, QStringLiteral("Store request to %1 failed with HTTP %2 %3")
                                         .arg(safeAddress(url))
                                         .arg(response.status)
                                         .arg(response.reason));
  }
  co_return response;
}

QCoro::Task<std::optional<QList<Token>>> StoreApiClient::_getPurchaseData(QStringList tokens) const {
  QByteArray query;
  // The comma between tokens stays raw, while one inside a token is encoded: the tokens a,b and c
  // give a%2Cb,c.
  for (const QString& token : tokens) query += (query.isEmpty() ? "" : ",") + queryValue(token);
  const QUrl url = QUrl::fromEncoded(m_apiBase.toUtf8() + "/downloader/info?token[]=" + query);
  const Response response = co_await _get(url, true, http::Options(m_infoLimits));

  std::optional<Json> body;
  try {
    body = parseJson(response.body);
  } catch (const DecodeError&) {
    // An unreadable body is an error only with status 200; with another success code the method
    // goes on without a body and returns nothing below.
    if (response.status == 200) throw;
  }
  if (body && rootLogger::level() <= Level::finer) {
    log().finer(dumpJsonText(withoutKeys(*body, {"purchase_token", "track_token", "url", "original_url"})));
  }
  if (response.status != 200) {
    log().severe(QStringLiteral("Get purchases data error"),
                 LogError{QStringLiteral("HttpError"), response.reason, {}});
    co_return std::nullopt;
  }
  // The body is set here, because with status 200 a failed parse has already been thrown.
  if (!body->is_array()) throw DecodeError(QStringLiteral("The purchase information is not an array"));
  QList<Token> result;
  result.reserve(qsizetype(body->size()));
  for (const Json& element : *body) result.append(Token::fromJson(element));
  co_return result;
}

QCoro::Task<std::optional<QString>> StoreApiClient::getTrackToken(QStringList trackTokens) const {
  QByteArray query;
  for (const QString& token : trackTokens) query += (query.isEmpty() ? "" : ",") + queryValue(token);
  const QUrl url = QUrl::fromEncoded(m_apiBase.toUtf8() + "/downloader/info/track?trackToken=" + query);
  // Unlike the purchase request, this one sends no Accept-Charset and uses default options instead
  // of m_infoLimits.
  const Response response = co_await _get(url, false, http::Options());

  std::optional<Json> body;
  try {
    body = parseJson(response.body);
  } catch (const DecodeError&) {
    if (response.status == 200) throw;
  }
  if (body && rootLogger::level() <= Level::finest) log().finest(dumpJsonText(withoutKeys(*body, {"url"})));
  if (response.status != 200) {
    log().severe(QStringLiteral("Get track token error"), LogError{QStringLiteral("HttpError"), response.reason, {}});
    co_return std::nullopt;
  }
  const JsonObjectReader answer(*body, "Track address");
  co_return answer.optText("url");
}

}  // namespace zd
