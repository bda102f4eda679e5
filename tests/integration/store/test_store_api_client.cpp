/*
 * Checks the store client against a fake store server: the request paths and headers it sends, and
 * what it makes of each kind of answer. A typical test scripts the server, runs a client task to
 * its end and inspects the result, the received requests or the captured log. Outcomes fall into
 * three groups: a decoded value, an empty optional for answers without a usable result, and an
 * exception, HttpError for failed requests or DecodeError for bodies of the wrong shape. Several
 * tests also make sure that tokens stay out of error texts, logs and reports.
 */
#include "core/error_reporting/error_reporter.h"
#include "core/globals.h"
#include "coro_test.h"
#include "fake_store.h"
#include "log_capture.h"
#include "real_download.h"
#include "services/download/store_api_client.h"
#include "store_fixtures.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

using namespace zd;
using namespace zd::test;
namespace fx = zd::test::fixtures;

namespace {

// Error texts are included because a token could turn up there as well as in the message. The line
// breaks keep a search from matching across two records.
QString allLogText(const LogCapture& logs) {
  QString text;
  for (const auto& r : logs.records) {
    text += r.message + QLatin1Char('\n');
    if (r.error) text += r.error->text + QLatin1Char('\n');
  }
  return text;
}

}  // namespace

class TestStoreApiClient : public QObject {
  Q_OBJECT
  std::unique_ptr<FakeStore> store;
  std::unique_ptr<StoreApiClient> client;
  Globals globals;

 private Q_SLOTS:
  void init() {
    store = std::make_unique<FakeStore>();
    // The client gets a pointer to globals and reads the user agent at request time, which
    // headers() relies on when it clears the value later.
    client = std::make_unique<StoreApiClient>(store->apiBase(), &globals);
    globals.userAgent = QStringLiteral("Zembra Downloader/1.0.0 (test)");
  }
  void cleanup() {
    client.reset();
    store.reset();
  }

  void purchaseDataDecodesTokensInOrder() {
    store->addToken("a", fx::tokenJson("a", 1, 2, "https://f"));
    store->addToken("b", fx::tokenJson("b", 2, 1, "https://f", 10));
    // Asked for in the reverse of the order they were added, so the answer must follow the
    // request.
    const auto tokens = runTask(client->_getPurchaseData({"b", "a"}));
    QVERIFY(tokens.has_value());
    QCOMPARE(tokens->size(), 2);
    QCOMPARE(tokens->at(0).purchaseToken, QStringLiteral("b"));
    QCOMPARE(tokens->at(0).metadata.albums.size(), 2);
    QCOMPARE(tokens->at(1).metadata.tracks.size(), 2);
    QVERIFY(tokens->at(1).toJson() == fx::tokenJson("a", 1, 2, "https://f"));
  }

  // The path as it goes over the wire, and what the server reads from it.
  void requestPaths_data() {
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("received");
    // Tokens share one parameter, joined by a plain comma, and the brackets in token[] go out
    // unencoded.
    QTest::newRow("two tokens") << QStringList{"a", "b"} << "/v4/downloader/info?token[]=a,b" << QStringList{"a", "b"};
    // This token arrives already percent-encoded and must not be encoded twice: %2B stays %2B
    // rather than becoming %252B, and the server reads x+y==.
    QTest::newRow("encoded by the link intake")
        << QStringList{"x%2By%3D%3D"} << "/v4/downloader/info?token[]=x%2By%3D%3D" << QStringList{"x+y=="};
    // Left as they are, & would start a new parameter and # would end the query; they go out as
    // %26 and %23.
    QTest::newRow("characters that would change the query")
        << QStringList{"a&token[]=b#c"} << "/v4/downloader/info?token[]=a%26token%5B%5D%3Db%23c"
        << QStringList{"a&token[]=b#c"};
    // The é is the two UTF-8 bytes C3 A9, and the space becomes %20, not a plus sign.
    QTest::newRow("space and non-ASCII") << QStringList{"é b"} << "/v4/downloader/info?token[]=%C3%A9%20b"
                                         << QStringList{"é b"};
  }
  void requestPaths() {
    QFETCH(QStringList, tokens);
    QFETCH(QString, path);
    QFETCH(QStringList, received);
    for (const QString& t : received) store->addToken(t, fx::tokenJson(t, 1, 1, "https://f"));
    const auto result = runTask(client->_getPurchaseData(tokens));
    // Two tokens still make a single request.
    QCOMPARE(store->infoRequests().size(), 1);
    QCOMPARE(store->infoRequests().first().path, path);
    QCOMPARE(result->size(), received.size());
    for (int i = 0; i < received.size(); ++i) QCOMPARE(result->at(i).purchaseToken, received[i]);
  }

  void trackTokenPaths_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "tt-501"
                           << "/v4/downloader/info/track?trackToken=tt-501";
    // A bare + in a query is commonly read as a space, so it goes out as %2B, with / and = encoded
    // as well.
    QTest::newRow("base64 characters") << "ab+c/d="
                                       << "/v4/downloader/info/track?trackToken=ab%2Bc%2Fd%3D";
    QTest::newRow("query characters") << "t&x=1#f"
                                      << "/v4/downloader/info/track?trackToken=t%26x%3D1%23f";
  }
  void trackTokenPaths() {
    QFETCH(QString, token);
    QFETCH(QString, path);
    store->setTrackUrl(token, "https://cdn.example/new.flac");
    QCOMPARE(runTask(client->getTrackToken({token})), QStringLiteral("https://cdn.example/new.flac"));
    QCOMPARE(store->trackRequests().first().path, path);
  }

  void headers() {
    store->addToken("a", fx::tokenJson("a", 1, 1, "https://f"));
    store->setTrackUrl("t", "https://cdn/x");
    runTask(client->_getPurchaseData({"a"}));
    runTask(client->getTrackToken({"t"}));
    const auto info = store->infoRequests().first();
    QCOMPARE(info.method, QByteArray("GET"));
    QCOMPARE(info.header("Accept-Charset"), QByteArray("utf-8"));
    QCOMPARE(info.header("User-Agent"), QByteArray("Zembra Downloader/1.0.0 (test)"));
    const auto track = store->trackRequests().first();
    // Of the two requests, only the info one asks for a charset.
    QVERIFY(!track.hasHeader("Accept-Charset"));
    QCOMPARE(track.header("User-Agent"), QByteArray("Zembra Downloader/1.0.0 (test)"));

    // Before the user agent is built the network stack's own one goes out.
    globals.userAgent.reset();
    // Without this, first() below would still be the request made with the client's own user
    // agent.
    store->clearRequests();
    runTask(client->_getPurchaseData({"a"}));
    const QByteArray defaultAgent = store->infoRequests().first().header("User-Agent");
    QVERIFY(!defaultAgent.contains("Zembra"));
  }

  // An empty array is a valid answer with no tokens in it, distinct from the missing value that an
  // unexpected success status gives.
  void emptyArrayIsAnEmptyList() {
    store->setInfoBody("[]");
    const auto tokens = runTask(client->_getPurchaseData({"a"}));
    QVERIFY(tokens.has_value());
    QVERIFY(tokens->isEmpty());
  }

  // 2xx other than 200: no result and one SEVERE record with the reason phrase.
  void otherSuccessStatuses_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");
    QTest::newRow("204 empty") << 204 << QByteArray() << "No Content";
    // The body would decode, so this row shows that the status alone decides.
    QTest::newRow("202 with array") << 202 << QByteArray("[]") << "Accepted";
    QTest::newRow("206 not json") << 206 << QByteArray("<html>") << "Partial Content";
  }
  void otherSuccessStatuses() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    LogCapture logs;
    store->setInfoBody(body, status);
    QVERIFY(!runTask(client->_getPurchaseData({"a"})).has_value());
    auto severe = logs.atLevel(Level::severe);
    QCOMPARE(severe.size(), 1);
    QCOMPARE(severe.first().message, QStringLiteral("Get purchases data error"));
    QCOMPARE(severe.first().loggerName, QStringLiteral("DownloadService"));
    QCOMPARE(severe.first().error->text, reason);

    store->setTrackBody(body, status);
    QVERIFY(!runTask(client->getTrackToken({"t"})).has_value());
    severe = logs.atLevel(Level::severe);
    // The log still holds the record from the info call, so the track call's own record is the
    // second and last.
    QCOMPARE(severe.size(), 2);
    QCOMPARE(severe.last().message, QStringLiteral("Get track token error"));
  }

  void failingStatusesAreRaised_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("404") << 404;
    QTest::newRow("500") << 500;
    QTest::newRow("301 without location") << 301;
    QTest::newRow("401") << 401;
  }
  void failingStatusesAreRaised() {
    QFETCH(int, status);
    // The prefix covers both the info and the track address, so the two calls below fail alike.
    store->respondWith("/v4/", status, "{\"error\":\"nope\"}");
    try {
      runTask(client->_getPurchaseData({"SECRET-PT"}));
      QFAIL("no error raised");
    } catch (const HttpError& e) {
      QCOMPARE(e.status(), status);
      QVERIFY2(!e.text().contains(QLatin1String("SECRET")), qPrintable(e.text()));
    }
    QVERIFY_THROWS_EXCEPTION(HttpError, runTask(client->getTrackToken({"t"})));
  }

  void badBodiesFailDecoding_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("object instead of array") << QByteArray("{}");
    QTest::newRow("array of texts") << QByteArray("[\"a\"]");
    Json bad = fx::tokenJson("a", 1, 1, "https://f");
    // A double is written as 44100.0; though its value is whole, the decoder must refuse it for an
    // integer field.
    bad["purchase"][0]["sampling_rate"] = 44100.0;
    QTest::newRow("fraction for an integer") << QByteArray::fromStdString(bad.dump());
    QTest::newRow("truncated") << QByteArray::fromStdString(fx::tokenJson("a", 1, 1, "https://f").dump()).left(100);
    QTest::newRow("empty") << QByteArray();
  }
  void badBodiesFailDecoding() {
    QFETCH(QByteArray, body);
    store->setInfoBody(body);
    QVERIFY_THROWS_EXCEPTION(DecodeError, runTask(client->_getPurchaseData({"a"})));
  }

  void trackAnswers() {
    // A missing or null url means no address and gives an empty result; an array, or a url that is
    // a number, is a malformed answer and throws.
    store->setTrackBody("{}");
    QVERIFY(!runTask(client->getTrackToken({"t"})).has_value());
    store->setTrackBody("{\"url\":null}");
    QVERIFY(!runTask(client->getTrackToken({"t"})).has_value());
    store->setTrackBody("[]");
    QVERIFY_THROWS_EXCEPTION(DecodeError, runTask(client->getTrackToken({"t"})));
    store->setTrackBody("{\"url\":5}");
    QVERIFY_THROWS_EXCEPTION(DecodeError, runTask(client->getTrackToken({"t"})));
  }

  // Tokens and addresses never reach the log, whatever the level.
  void secretsStayOutOfTheLog() {
    LogCapture logs;
    store->addToken("SECRET-PT", fx::tokenJson("SECRET-PT", 1, 2, "https://cdn.example/signed-SECRET"));
    store->setTrackUrl("SECRET-TT", "https://cdn.example/signed-SECRET-new");
    runTask(client->_getPurchaseData({"SECRET-PT"}));
    runTask(client->getTrackToken({"SECRET-TT"}));
    // From here on the info call fails, so the log of a failed request is searched along with
    // those of the successful ones.
    store->respondWith("/v4/", 503);
    QVERIFY_THROWS_EXCEPTION(HttpError, runTask(client->_getPurchaseData({"SECRET-PT"})));
    const auto finer = logs.atLevel(Level::finer);
    // The counts make sure that something was logged at all; an empty log would pass the searches
    // below for nothing.
    QCOMPARE(finer.size(), 1);
    QVERIFY(finer.first().message.contains(QLatin1String("Album 1")));  // the rest of the answer is there
    QCOMPARE(logs.atLevel(Level::finest).size(), 1);
    const QString text = allLogText(logs);
    QVERIFY2(!text.contains(QLatin1String("SECRET")), qPrintable(text));
    // These two pieces do not contain the marker word, so the search above would miss them.
    QVERIFY2(!text.contains(QLatin1String("tt-")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("goodies/")), qPrintable(text));
  }

  // No answer at all is raised with status 0, the token kept out of the
  // text, and the process goes on downloading.
  void networkFailureIsRaised_data() {
    QTest::addColumn<QString>("apiBase");  // "closed": a refused port on 127.0.0.1
    QTest::addColumn<QString>("why");
    QTest::newRow("refused port") << "closed"
                                  << "Connection refused";
    QTest::newRow("empty address") << ""
                                   << "Protocol \"\" is unknown";
    QTest::newRow("unknown scheme") << "ftp://x/v4"
                                    << "Protocol \"ftp\" is unknown";
    QTest::newRow("malformed address") << "notaurl"
                                       << "Protocol \"\" is unknown";
    // Names under .invalid are reserved and do not resolve, which makes the lookup itself fail.
    QTest::newRow("unknown host") << "http://zembra-test.invalid/v4"
                                  << "zembra-test.invalid not found";
  }
  void networkFailureIsRaised() {
    QFETCH(QString, apiBase);
    QFETCH(QString, why);
    if (apiBase == QStringLiteral("closed")) {
      // Port 0 lets the system choose a free port. The server closes at the end of this block, so
      // its number then belongs to a port nobody listens on and the connection is refused.
      QTcpServer closed;
      QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
      apiBase = QStringLiteral("http://127.0.0.1:%1/v4").arg(closed.serverPort());
    }
    StoreApiClient offline(apiBase);
    try {
      runTask(offline._getPurchaseData({"SECRET-PT"}));
      QFAIL("no error raised");
    } catch (const HttpError& e) {
      QCOMPARE(e.status(), 0);
      QVERIFY2(e.text().contains(why), qPrintable(e.text()));
      QVERIFY2(!e.text().contains(QLatin1String("SECRET")), qPrintable(e.text()));
    }
    QVERIFY(realDownloadCompletes());
  }

  void silentServerTimesOut() {
    store->stall("/v4/downloader/info?");
    // The connect limit is 2000 ms and the receive limit 300 ms, so the elapsed time tells which
    // one fired: a bit over 300 passes the 1800 check below, 2000 would fail it. The body limit
    // keeps its default.
    client->setInfoLimits(
        {std::chrono::milliseconds(2000), std::chrono::milliseconds(300), StoreApiClient::kInfoLimits.maxBody});
    QElapsedTimer clock;
    clock.start();
    try {
      runTask(client->_getPurchaseData({"a"}));
      QFAIL("no error raised");
    } catch (const HttpError& e) {
      QCOMPARE(e.status(), 0);
      QVERIFY2(e.text().contains(QLatin1String("timed out")), qPrintable(e.text()));
    }
    QVERIFY2(clock.elapsed() < 1800, "the receive limit applied, not the connect limit");
  }

  void callsRunSideBySide() {
    store->setTrackUrl("t1", "https://cdn/1");
    store->setTrackUrl("t2", "https://cdn/2");
    // Both tasks start when called and are awaited only afterwards, so the second request is
    // started before the first answer is awaited. The lambda is kept in a named variable because
    // the coroutine uses its captured pointer and needs the lambda alive until it ends.
    auto both = [this]() -> QCoro::Task<QStringList> {
      auto a = client->getTrackToken({"t1"});
      auto b = client->getTrackToken({"t2"});
      const auto ra = co_await std::move(a);
      const auto rb = co_await std::move(b);
      co_return QStringList{ra.value_or(QString()), rb.value_or(QString())};
    };
    QCOMPARE(runTask(both()), QStringList({"https://cdn/1", "https://cdn/2"}));
  }

  // Responses go to error reporting; 5xx ones become events, without the token.
  void responsesReachErrorReporting() {
    FakeHttpServer sink;
    const auto dsn = Dsn::parse(QStringLiteral("http://pubkey@127.0.0.1:%1/42").arg(sink.port()));
    QVERIFY(dsn.has_value());
    ErrorReportingOptions options;
    options.dsn = dsn->text;
    // The client is not given the reporter; having one alive is enough for its responses to be
    // reported.
    ErrorReporter reporter(options, *dsn);
    store->respondWith("/v4/", 502, "bad gateway");
    QVERIFY_THROWS_EXCEPTION(HttpError, runTask(client->_getPurchaseData({"SECRET-PT"})));
    // The event is sent in the background, so it may arrive after the failed call has returned.
    QVERIFY(waitUntil([&] { return !sink.requests().isEmpty(); }));
    const QByteArray envelope = sink.requests().first().body;
    QVERIFY(envelope.contains("502"));
    QVERIFY(envelope.contains("/v4/downloader/info"));
    QVERIFY(!envelope.contains("SECRET"));
  }
};

QTEST_GUILESS_MAIN(TestStoreApiClient)
#include "test_store_api_client.moc"
