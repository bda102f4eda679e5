/*
 * Plays the store's API by registering three handlers on the underlying fake server: purchase
 * information, track addresses and cover pictures. The first two answer from hashes filled by the
 * test, unless a fixed body was set, which then replaces the lookup. Overrides of the base class
 * are checked before any handler, so respondWith() and stall() win even over a fixed body.
 */
#include "fake_store.h"

#include <QBuffer>
#include <QColor>
#include <QHttpServerResponder>
#include <QImage>
#include <QUrlQuery>

namespace zd::test {

namespace {

// The comma-separated values of a query item, percent-decoded.
QStringList queryValues(const QUrl& url, const QString& name) {
  // The value is split while still encoded, so an encoded comma stays inside its value: "a%2Cb,c"
  // gives "a,b" and "c". Only the first query item of that name is read, and a missing one gives
  // an empty list.
  const QString raw = QUrlQuery(url).queryItemValue(name, QUrl::FullyEncoded);
  QStringList values;
  for (const QString& part : raw.split(QLatin1Char(','), Qt::SkipEmptyParts))
    values << QUrl::fromPercentEncoding(part.toUtf8());
  return values;
}

}  // namespace

FakeStore::FakeStore(QObject* parent) : FakeHttpServer(parent) {
  handle(QString::fromLatin1(kInfoPath), [this](const QHttpServerRequest& request, QHttpServerResponder& responder) {
    answerInfo(request, responder);
  });
  handle(QString::fromLatin1(kTrackPath), [this](const QHttpServerRequest& request, QHttpServerResponder& responder) {
    answerTrack(request, responder);
  });
  // Any path below /covers/ gets the same picture, so the addresses made by withCovers() need no
  // registration.
  handle(QStringLiteral("/covers/"), [](const QHttpServerRequest&, QHttpServerResponder& responder) {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(0x3a, 0x5f, 0x8c));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    responder.write(jpeg, "image/jpeg");
  });
}

// Works on its own copy, so the caller's fixture stays as it was. Each album needs a string "id";
// for id "7" all its picture sizes point to /covers/7.jpg on this server. Null addresses stay
// null, so a fixture can still describe a missing size.
Json FakeStore::withCovers(Json tokenJson) const {
  for (Json& album : tokenJson["metadata"]["albums"]) {
    const std::string cover = baseUrl().toString().toStdString() + "/covers/" + album["id"].get<std::string>() + ".jpg";
    for (auto& [size, address] : album["image"].items())
      if (!address.is_null()) address = cover;
  }
  return tokenJson;
}

QString FakeStore::apiBase() const { return baseUrl().toString() + QStringLiteral("/v4"); }

void FakeStore::addToken(const QString& token, const Json& tokenJson) { m_tokens.insert(token, tokenJson); }

void FakeStore::setInfoBody(const QByteArray& body, int status) { m_infoBody = qMakePair(body, status); }

void FakeStore::setTrackUrl(const QString& trackToken, const QString& url) { m_trackUrls.insert(trackToken, url); }

void FakeStore::setTrackBody(const QByteArray& body, int status) { m_trackBody = qMakePair(body, status); }

void FakeStore::answerInfo(const QHttpServerRequest& request, QHttpServerResponder& responder) {
  if (m_infoBody) {
    writeJson(responder, m_infoBody->first, m_infoBody->second);
    return;
  }
  // Unknown tokens are skipped without an error: if none is known, the answer is an empty array
  // with status 200. A token asked for twice appears twice.
  Json answer = Json::array();
  for (const QString& token : queryValues(request.url(), QStringLiteral("token[]")))
    if (auto it = m_tokens.constFind(token); it != m_tokens.constEnd()) answer.push_back(*it);
  writeJson(responder, QByteArray::fromStdString(answer.dump()));
}

void FakeStore::answerTrack(const QHttpServerRequest& request, QHttpServerResponder& responder) {
  if (m_trackBody) {
    writeJson(responder, m_trackBody->first, m_trackBody->second);
    return;
  }
  // Only the first track token counts. Without a known address the object stays empty, and that
  // emptiness is what selects status 404 below.
  const QStringList tokens = queryValues(request.url(), QStringLiteral("trackToken"));
  Json answer = Json::object();
  if (!tokens.isEmpty()) {
    if (auto it = m_trackUrls.constFind(tokens.first()); it != m_trackUrls.constEnd()) {
      answer["url"] = it->toStdString();
    }
  }
  writeJson(responder, QByteArray::fromStdString(answer.dump()), answer.empty() ? 404 : 200);
}

}  // namespace zd::test
