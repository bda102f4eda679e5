#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>

#include <chrono>

class QIODevice;
class QNetworkAccessManager;

namespace zd::http {

// One-shot requests of the application's clients (store API, update check,
// analytics, error reports). They share the application's network access
// manager, and a reply is only ever released with deleteLater(): the awaiting
// coroutine resumes inside the reply's own finished notification, where
// deleting it would pull it from under Qt.
//
// Every request is bounded: a server that accepts the connection and never
// answers (a captive portal, a hung proxy), or that stops in the middle,
// ends the request, and so does a body too large to keep in memory.
struct Limits {
  // Until the request is on its way (name lookup, connection, TLS, sending).
  std::chrono::milliseconds connect;
  // The longest silence of the server once the request is sent: waiting for
  // the answer, and between two pieces of its body.
  std::chrono::milliseconds silence;
  // The most bytes of a body kept in memory. Bodies written into a file
  // (Options::into) are bounded by their writer instead.
  qint64 maxBody;
};

inline constexpr Limits kDefaultLimits{std::chrono::seconds(15), std::chrono::seconds(60), qint64(4) << 20};

// The limits of requests that do not set their own: kDefaultLimits, unless
// tests have shortened them.
Limits defaultLimits();
// For tests: the limits of every request made from now on with default options.
void setDefaultLimits(Limits limits);

struct Options {
  Options() : Options(defaultLimits()) {}
  explicit Options(const Limits& limits)
      : connectTimeout(limits.connect), receiveTimeout(limits.silence), maxBodyBytes(limits.maxBody) {}

  std::chrono::milliseconds connectTimeout;
  std::chrono::milliseconds receiveTimeout;
  qint64 maxBodyBytes;
  // The body is written there as it arrives instead of kept in memory.
  QIODevice* into = nullptr;
};

struct Response {
  // 0: no whole HTTP answer (network failure, a limit reached, unusable
  // address); errorString says why.
  int status = 0;
  QString reason;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  QString errorString;
  QByteArray body;
  // Set when a time limit cut the request: "connecting" or "waiting for the answer".
  QString timedOutWhile;
  // The body was larger than Options::maxBodyBytes.
  bool tooLarge = false;
  // Set when the body could not be written into Options::into.
  QString writeError;

  bool hasStatus() const { return status != 0; }
  bool succeeded() const {
    return error == QNetworkReply::NoError && status >= 200 && status <= 299 && writeError.isEmpty();
  }
};

QCoro::Task<Response> get(QNetworkRequest request, Options options = {});
QCoro::Task<Response> post(QNetworkRequest request, QByteArray body, Options options = {});

}  // namespace zd::http
