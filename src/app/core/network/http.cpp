#include "core/network/http.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace zd::http {

namespace {

enum class Verb { get, post };

// Never `delete` a reply: it may be inside one of its own signals.
struct ReleaseLater {
  void operator()(QNetworkReply* reply) const {
    if (reply) reply->deleteLater();
  }
};

// The limits live on the reply (deleted with it), not on the coroutine's
// frame: an abort from a timer resumes the coroutine inside that timer's
// signal, which must not destroy the timer.
void armTimeouts(QNetworkReply* reply, const Options& options, std::shared_ptr<QString> timedOutWhile) {
  if (!options.connectTimeout && !options.receiveTimeout) return;
  auto* connectTimer = new QTimer(reply);
  auto* receiveTimer = new QTimer(reply);
  connectTimer->setSingleShot(true);
  receiveTimer->setSingleShot(true);
  QObject::connect(connectTimer, &QTimer::timeout, reply, [reply, timedOutWhile]() {
    *timedOutWhile = QStringLiteral("connecting");
    reply->abort();
  });
  QObject::connect(receiveTimer, &QTimer::timeout, reply, [reply, timedOutWhile]() {
    *timedOutWhile = QStringLiteral("waiting for the answer");
    reply->abort();
  });
  if (options.receiveTimeout) {
    const auto receiving = [connectTimer, receiveTimer, limit = *options.receiveTimeout]() {
      connectTimer->stop();
      receiveTimer->start(limit);
    };
    QObject::connect(reply, &QNetworkReply::requestSent, reply, receiving);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, receiving);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, receiving);
  } else {
    QObject::connect(reply, &QNetworkReply::requestSent, connectTimer, &QTimer::stop);
  }
  QObject::connect(reply, &QNetworkReply::finished, reply, [connectTimer, receiveTimer]() {
    connectTimer->stop();
    receiveTimer->stop();
  });
  if (options.connectTimeout) connectTimer->start(*options.connectTimeout);
}

QCoro::Task<Response> send(Verb verb, QNetworkRequest request, QByteArray body, Options options) {
  QNetworkAccessManager& manager = network();
  std::unique_ptr<QNetworkReply, ReleaseLater> reply(verb == Verb::get ? manager.get(request)
                                                                       : manager.post(request, body));
  QNetworkReply* r = reply.get();
  auto timedOutWhile = std::make_shared<QString>();
  auto writeError = std::make_shared<QString>();
  armTimeouts(r, options, timedOutWhile);
  if (QIODevice* into = options.into) {
    QPointer<QIODevice> target(into);
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, target, writeError]() {
      const QByteArray chunk = r->readAll();
      if (!writeError->isEmpty()) return;
      if (!target || target->write(chunk) != chunk.size()) {
        *writeError = target ? target->errorString() : QStringLiteral("the file was closed");
        r->abort();
      }
    });
  }

  // An address that cannot be used fails at once: the reply may be finished
  // before anybody waits for it.
  if (!r->isFinished()) co_await qCoro(r, &QNetworkReply::finished);

  Response response;
  if (options.into && writeError->isEmpty() && r->bytesAvailable() > 0) {
    const QByteArray rest = r->readAll();
    if (options.into->write(rest) != rest.size()) *writeError = options.into->errorString();
  }
  // Nothing may reach the caller's objects once this returns.
  QObject::disconnect(r, &QNetworkReply::readyRead, nullptr, nullptr);
  const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  response.status = status.isValid() ? status.toInt() : 0;
  response.reason = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  response.error = r->error();
  response.errorString = r->errorString();
  response.timedOutWhile = *timedOutWhile;
  response.writeError = *writeError;
  if (!options.into) response.body = r->readAll();
  co_return response;
}

}  // namespace

QNetworkAccessManager& network() {
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
  return *manager;
}

QCoro::Task<Response> get(QNetworkRequest request, Options options) {
  return send(Verb::get, std::move(request), {}, options);
}

QCoro::Task<Response> post(QNetworkRequest request, QByteArray body, Options options) {
  return send(Verb::post, std::move(request), std::move(body), options);
}

}  // namespace zd::http
