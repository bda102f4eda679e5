#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>

#include <chrono>
#include <optional>

class QIODevice;
class QNetworkAccessManager;

namespace zd::http {

// One-shot requests of the application's clients (store API, update check,
// analytics, error reports). They share the application's network access
// manager, and a reply is only ever released with deleteLater(): the awaiting
// coroutine resumes inside the reply's own finished notification, where
// deleting it would pull it from under Qt.
struct Options {
  // Until the request is on its way; then the receive limit covers every
  // silence of the server. None: no limit of our own.
  std::optional<std::chrono::milliseconds> connectTimeout;
  std::optional<std::chrono::milliseconds> receiveTimeout;
  // The body is written there as it arrives instead of kept in memory.
  QIODevice* into = nullptr;
};

struct Response {
  int status = 0;  // 0: no HTTP answer (network failure, time-out, unusable address)
  QString reason;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  QString errorString;
  QByteArray body;
  // Set when a limit of Options cut the request: "connecting" or "waiting for the answer".
  QString timedOutWhile;
  // Set when the body could not be written into Options::into.
  QString writeError;

  bool hasStatus() const { return status != 0; }
  bool succeeded() const {
    return error == QNetworkReply::NoError && status >= 200 && status <= 299 && writeError.isEmpty();
  }
};

// The application's network access manager (one for the main thread).
QNetworkAccessManager& network();

QCoro::Task<Response> get(QNetworkRequest request, Options options = {});
QCoro::Task<Response> post(QNetworkRequest request, QByteArray body, Options options = {});

}  // namespace zd::http
