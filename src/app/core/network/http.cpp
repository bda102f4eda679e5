#include "core/network/http.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace zd::http {

namespace {

// The application's network access manager (one for the main thread).
QNetworkAccessManager& network() {
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
  return *manager;
}


enum class Verb { get, post };

// Never `delete` a reply: it may be inside one of its own signals.
struct ReleaseLater {
  void operator()(QNetworkReply* reply) const {
    if (reply) reply->deleteLater();
  }
};

Limits& currentDefaults() {
  static Limits limits = kDefaultLimits;
  return limits;
}

// What a reply met on its way, kept beside it (the lambdas below outlive
// the coroutine's frame by a notification or two).
struct Cut {
  QString timedOutWhile;
  bool tooLarge = false;
  QString writeError;
};

// The limits live on the reply (deleted with it), not on the coroutine's
// frame: an abort from a timer resumes the coroutine inside that timer's
// signal, which must not destroy the timer.
void armTimeouts(QNetworkReply* reply, const Options& options, std::shared_ptr<Cut> cut) {
  auto* connectTimer = new QTimer(reply);
  auto* receiveTimer = new QTimer(reply);
  connectTimer->setSingleShot(true);
  receiveTimer->setSingleShot(true);
  QObject::connect(connectTimer, &QTimer::timeout, reply, [reply, cut]() {
    cut->timedOutWhile = QStringLiteral("connecting");
    reply->abort();
  });
  QObject::connect(receiveTimer, &QTimer::timeout, reply, [reply, cut]() {
    cut->timedOutWhile = QStringLiteral("waiting for the answer");
    reply->abort();
  });
  // Any sign of life of the exchange: from then on only a silence counts.
  const auto receiving = [connectTimer, receiveTimer, limit = options.receiveTimeout]() {
    connectTimer->stop();
    receiveTimer->start(limit);
  };
  QObject::connect(reply, &QNetworkReply::uploadProgress, reply, receiving);
  QObject::connect(reply, &QNetworkReply::requestSent, reply, receiving);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, receiving);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, receiving);
  QObject::connect(reply, &QNetworkReply::finished, reply, [connectTimer, receiveTimer]() {
    connectTimer->stop();
    receiveTimer->stop();
  });
  connectTimer->start(options.connectTimeout);
}

QString sizeText(qint64 bytes) {
  if (bytes >= (qint64(1) << 20) && bytes % (qint64(1) << 20) == 0) return QStringLiteral("%1 MiB").arg(bytes >> 20);
  if (bytes >= 1024 && bytes % 1024 == 0) return QStringLiteral("%1 KiB").arg(bytes >> 10);
  return QStringLiteral("%1 bytes").arg(bytes);
}

QString secondsText(std::chrono::milliseconds limit) {
  return QStringLiteral("%1 s").arg(double(limit.count()) / 1000.0);
}

QCoro::Task<Response> send(Verb verb, QNetworkRequest request, QByteArray body, Options options) {
  QNetworkAccessManager& manager = network();
  std::unique_ptr<QNetworkReply, ReleaseLater> reply(verb == Verb::get ? manager.get(request)
                                                                       : manager.post(request, body));
  QNetworkReply* r = reply.get();
  auto cut = std::make_shared<Cut>();
  armTimeouts(r, options, cut);
  auto kept = std::make_shared<QByteArray>();
  const qint64 maxBody = std::clamp<qint64>(options.maxBodyBytes, 0, qint64(1) << 40);
  if (QIODevice* into = options.into) {
    QPointer<QIODevice> target(into);
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, target, cut]() {
      const QByteArray chunk = r->readAll();
      if (!cut->writeError.isEmpty()) return;
      if (!target || target->write(chunk) != chunk.size()) {
        cut->writeError = target ? target->errorString() : QStringLiteral("the file was closed");
        r->abort();
      }
    });
  } else {
    // Kept as it arrives, so that no more than the limit (and one piece)
    // is ever held; an announced length over the limit ends it at once.
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, cut, maxBody]() {
      const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
      if (cut->tooLarge || !length.isValid() || length.toLongLong() <= maxBody) return;
      cut->tooLarge = true;
      r->abort();
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, cut, kept, maxBody]() {
      if (cut->tooLarge) return;
      kept->append(r->read(maxBody + 1 - kept->size()));
      if (kept->size() > maxBody) {
        cut->tooLarge = true;
        kept->clear();
        r->abort();
      }
    });
  }

  // An address that cannot be used fails at once: the reply may be finished
  // before anybody waits for it.
  if (!r->isFinished()) co_await qCoro(r, &QNetworkReply::finished);

  Response response;
  if (options.into && cut->writeError.isEmpty() && r->bytesAvailable() > 0) {
    const QByteArray rest = r->readAll();
    if (options.into->write(rest) != rest.size()) cut->writeError = options.into->errorString();
  }
  if (!options.into && !cut->tooLarge && r->bytesAvailable() > 0) {
    kept->append(r->read(maxBody + 1 - kept->size()));
    if (kept->size() > maxBody) cut->tooLarge = true;
  }
  // Nothing may reach the caller's objects once this returns.
  QObject::disconnect(r, &QNetworkReply::readyRead, nullptr, nullptr);
  QObject::disconnect(r, &QNetworkReply::metaDataChanged, nullptr, nullptr);
  const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  response.status = status.isValid() ? status.toInt() : 0;
  response.reason = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  response.error = r->error();
  response.errorString = r->errorString();
  response.timedOutWhile = cut->timedOutWhile;
  response.tooLarge = cut->tooLarge;
  response.writeError = cut->writeError;
  if (cut->timedOutWhile == QLatin1String("connecting")) {
    response.errorString =
        QStringLiteral("timed out while connecting (no connection within %1)").arg(secondsText(options.connectTimeout));
  } else if (!cut->timedOutWhile.isEmpty()) {
    response.errorString = QStringLiteral("timed out while waiting for the answer (nothing received for %1)")
                               .arg(secondsText(options.receiveTimeout));
  } else if (cut->tooLarge) {
    response.errorString = QStringLiteral("the answer is larger than %1").arg(sizeText(maxBody));
  }
  // An exchange cut before its end, by a limit or by the network, gave no
  // whole answer, whatever its status line said.
  const bool networkFailure = response.error > QNetworkReply::NoError && response.error < 200;
  if (!cut->timedOutWhile.isEmpty() || cut->tooLarge || networkFailure) {
    response.status = 0;
    if (response.error == QNetworkReply::NoError) response.error = QNetworkReply::UnknownContentError;
  } else if (!options.into) {
    response.body = std::move(*kept);
  }
  co_return response;
}

}  // namespace

Limits defaultLimits() { return currentDefaults(); }

void setDefaultLimits(Limits limits) { currentDefaults() = limits; }

QCoro::Task<Response> get(QNetworkRequest request, Options options) {
  return send(Verb::get, std::move(request), {}, options);
}

QCoro::Task<Response> post(QNetworkRequest request, QByteArray body, Options options) {
  return send(Verb::post, std::move(request), std::move(body), options);
}

}  // namespace zd::http
