/*
 * Checks how store records decode and encode: a text goes through parseJson, the record's fromJson
 * and its toJson, and the result is compared as dumped text or must end in DecodeError. The _data
 * slots fill a table, mostly from fixtures with one key altered, and the slot of the same name
 * runs once per row. The two are joined by column names and types, which must match exactly.
 * Records are chosen by name in decodeAs, so a new record type needs a branch there before a row
 * can use it.
 */
#include "model/store/token.h"
#include "store_fixtures.h"

#include <QTest>

#include <functional>

using namespace zd;
namespace fx = zd::test::fixtures;

namespace {

// Decodes the text as the named record and writes it back.
Json decodeAs(const QString& record, const QByteArray& text) {
  // Parsing belongs inside this function so that broken syntax and a wrong value both surface from
  // the one call that rejectsBadInput watches.
  const Json json = parseJson(text);
  if (record == QLatin1String("Token")) return Token::fromJson(json).toJson();
  if (record == QLatin1String("Album")) return Album::fromJson(json).toJson();
  if (record == QLatin1String("Track")) return Track::fromJson(json).toJson();
  if (record == QLatin1String("Purchase")) return Purchase::fromJson(json).toJson();
  if (record == QLatin1String("Genre")) return Genre::fromJson(json).toJson();
  if (record == QLatin1String("Audio")) return Audio::fromJson(json).toJson();
  if (record == QLatin1String("Goodie")) return Goodie::fromJson(json).toJson();
  // This is not a DecodeError, so a mistyped record name in a row fails the test instead of
  // passing as rejected input.
  throw std::logic_error("unknown record");
}

QByteArray text(const Json& j) { return QByteArray::fromStdString(j.dump()); }

// A fixture with one key replaced (or removed when the value is discarded).
QByteArray with(Json j, const char* key, const Json& value) {
  // Removal needs its own marker because null is a value under test: a null performer and a
  // missing album are different cases. The Json is a copy, so one fixture can serve many rows.
  if (value.is_discarded()) {
    j.erase(key);
  } else {
    j[key] = value;
  }
  return text(j);
}

const Json kGone = Json(Json::value_t::discarded);

}  // namespace

class TestStoreRecords : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Every record written back has exactly the keys, order and kinds it was read with.
  void roundTripKeepsEveryKey_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("token") << "Token" << text(fx::tokenJson("pt-1", 2, 3, "https://files.example"));
    QTest::newRow("album") << "Album" << text(fx::albumJson("alb1", "Symphonies"));
    QTest::newRow("track") << "Track" << text(fx::trackJson(7, "alb1", "Prelude"));
    QTest::newRow("purchase") << "Purchase" << text(fx::purchaseJson("alb1"));
    QTest::newRow("audio") << "Audio" << text(fx::audioJson(7, "https://x/7.flac", "tt-7"));
    QTest::newRow("goodie") << "Goodie" << text(fx::goodieJson(3, "https://x/b.pdf"));
    // These are the two ends of the signed 64-bit range. A detour through double would round
    // 9223372036854775807 up to 9223372036854775808 and show here.
    QTest::newRow("negative and large integers")
        << "Genre" << QByteArray(R"({"id":-9223372036854775808,"name":null,"slug":null,"path":[9223372036854775807]})");
    QTest::newRow("unicode text") << "Track"
                                  << with(fx::trackJson(8, "a", "x"), "title", "Für Elise – 月光 \xF0\x9F\x8E\xB5");
  }
  void roundTripKeepsEveryKey() {
    QFETCH(QString, record);
    QFETCH(QByteArray, json);
    // Text is compared because Json equality would treat 1 and 1.0 as the same value.
    QCOMPARE(QByteArray::fromStdString(decodeAs(record, json).dump()), json);
  }

  // Values that decode, and the form they are written back in.
  void decodesLeniently_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("writtenBack");
    QTest::newRow("purchase id number") << "Purchase" << QByteArray(R"({"id":42})")
                                        << QByteArray(R"({"id":"42","channel_count":null,"type":null,"offer":null,)"
                                                      R"("sampling_rate":null,"bit_depth":null})");
    // A missing id becomes the four-letter text "null", just as an explicit null does in the next
    // row, while other missing keys come back as a real null.
    QTest::newRow("purchase id missing") << "Purchase" << QByteArray(R"({})")
                                         << QByteArray(R"({"id":"null","channel_count":null,"type":null,"offer":null,)"
                                                       R"("sampling_rate":null,"bit_depth":null})");
    QTest::newRow("purchase id null") << "Purchase" << QByteArray(R"({"id":null,"sampling_rate":44100})")
                                      << QByteArray(R"({"id":"null","channel_count":null,"type":null,"offer":null,)"
                                                    R"("sampling_rate":44100,"bit_depth":null})");
    QTest::newRow("purchase id text") << "Purchase" << QByteArray(R"({"id":"p-9","bit_depth":16})")
                                      << QByteArray(R"({"id":"p-9","channel_count":null,"type":null,"offer":null,)"
                                                    R"("sampling_rate":null,"bit_depth":16})");
    // The output follows the record's own key order, so id comes first although path was read
    // first.
    QTest::newRow("unknown keys ignored") << "Genre" << QByteArray(R"({"path":[],"extra":{"x":1},"id":3})")
                                          << QByteArray(R"({"id":3,"name":null,"slug":null,"path":[]})");
    Json noGenre = fx::trackJson(5, "a", "t");
    noGenre.erase("genre");
    // An absent genre stays absent when written; it does not turn into null as a missing offer
    // does.
    QTest::newRow("track without genre") << "Track" << text(noGenre) << text(noGenre);
    Json noArtists = fx::albumJson("a1", "t");
    noArtists["artists"] = Json::array();
    QTest::newRow("album with empty artists") << "Album" << text(noArtists) << text(noArtists);
  }
  void decodesLeniently() {
    QFETCH(QString, record);
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, writtenBack);
    QCOMPARE(QByteArray::fromStdString(decodeAs(record, json).dump()), writtenBack);
  }

  void trackGenreAbsentOrPresent() {
    Json j = fx::trackJson(5, "a", "t");
    j.erase("genre");
    QVERIFY(!Track::fromJson(j).genre.has_value());
    // The path has to be given, even if empty, because a genre without one is refused; id and slug
    // may be left out.
    j["genre"] = {{"path", Json::array()}, {"name", "Jazz"}};
    QCOMPARE(Track::fromJson(j).genre->name, QStringLiteral("Jazz"));
  }

  // Bad input fails with DecodeError: never a crash, a hang or a partial result.
  void rejectsBadInput_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("json");
    const Json track = fx::trackJson(5, "a", "t");
    const Json album = fx::albumJson("a1", "t");
    const Json token = fx::tokenJson("pt", 1, 2, "https://f");
    const Json purchase = fx::purchaseJson("a1");
    // The double is dumped as 44100.0, so the record sees a fractional number and refuses it
    // although its value is whole.
    QTest::newRow("rate with fraction") << "Purchase" << with(purchase, "sampling_rate", 44100.0);
    QTest::newRow("integer as text") << "Purchase" << with(purchase, "bit_depth", "24");
    // This is 2^64, one more than an unsigned 64-bit integer holds. Should the fixture's
    // 1262304000 change, replace would find nothing and the row would fail, since the unaltered
    // album decodes.
    QTest::newRow("integer beyond 64 bits")
        << "Album" << QByteArray(text(album)).replace("1262304000", "18446744073709551616");
    // 2^63 still fits an unsigned integer, so a check for integer kind alone would let it wrap to
    // a negative number.
    QTest::newRow("integer beyond signed 64 bits")
        << "Album" << QByteArray(text(album)).replace("1262304000", "9223372036854775808");
    QTest::newRow("integer in exponent form") << "Album" << QByteArray(text(album)).replace("1262304000", "1e9");
    // A track may lack the genre key, but once the key is there its value must be an object.
    QTest::newRow("track genre null") << "Track" << with(track, "genre", nullptr);
    QTest::newRow("track genre text") << "Track" << with(track, "genre", "Jazz");
    QTest::newRow("track id text") << "Track" << with(track, "id", "5");
    QTest::newRow("track album missing") << "Track" << with(track, "album", kGone);
    QTest::newRow("track performer null") << "Track" << with(track, "performer", nullptr);
    QTest::newRow("album artists missing") << "Album" << with(album, "artists", kGone);
    QTest::newRow("album artists object") << "Album" << with(album, "artists", Json::object());
    QTest::newRow("album artist not object") << "Album" << with(album, "artists", Json::array({"A"}));
    QTest::newRow("album image null") << "Album" << with(album, "image", nullptr);
    QTest::newRow("album goodies missing") << "Album" << with(album, "goodies", kGone);
    QTest::newRow("album title number") << "Album" << with(album, "title", 12);
    QTest::newRow("genre path missing") << "Genre" << QByteArray(R"({"id":1})");
    QTest::newRow("genre path with fraction") << "Genre" << QByteArray(R"({"path":[1,2.5]})");
    QTest::newRow("token metadata null") << "Token" << with(token, "metadata", nullptr);
    QTest::newRow("token audios missing") << "Token" << with(token, "audios", kGone);
    QTest::newRow("token purchase not array") << "Token" << with(token, "purchase", Json::object());
    Json badDeep = token;
    // One wrong value in the second track has to fail the whole token, not just drop that track.
    badDeep["metadata"]["tracks"][1]["track_position"] = "2";
    QTest::newRow("bad value deep inside") << "Token" << text(badDeep);
    QTest::newRow("not an object") << "Token" << QByteArray("[]");
    QTest::newRow("truncated") << "Token" << text(token).left(200);
    QTest::newRow("empty text") << "Token" << QByteArray();
    // 0xC3 opens a two-byte sequence and 0x28 cannot continue it. The bytes are swapped in after
    // the dump, because dump itself throws on invalid UTF-8.
    QTest::newRow("invalid utf-8") << "Track" << QByteArray(text(track)).replace("\"t\"", "\"\xC3\x28\"");
    // The brackets all match, so this is well-formed JSON that a syntax check alone would accept.
    // moderateNestingStillParses holds the other side, with 300 levels.
    QTest::newRow("deep nesting") << "Purchase"
                                  << QByteArray("{\"id\":") + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
    QTest::newRow("deep unclosed nesting") << "Token" << QByteArray(100000, '{');
  }
  void rejectsBadInput() {
    QFETCH(QString, record);
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(DecodeError, decodeAs(record, json));
  }

  void errorTextNamesTheKey() {
    try {
      // The missing id is allowed, which leaves the fraction as the one thing to report.
      Purchase::fromJson(parseJson(QByteArray(R"({"sampling_rate":44100.0})")));
      QFAIL("decoded");
    } catch (const DecodeError& e) {
      QVERIFY2(e.text().contains(QLatin1String("sampling_rate")), qPrintable(e.text()));
      QVERIFY2(e.text().contains(QLatin1String("fraction")), qPrintable(e.text()));
    }
  }

  void moderateNestingStillParses() {
    // Arrays nested a few hundred deep are valid JSON and must not be refused.
    const QByteArray text = QByteArray(300, '[') + QByteArray(300, ']');
    QCOMPARE(parseJson(text).size(), std::size_t(1));
    // Brackets inside a string open no level, so a depth count must skip them. The size is 1 for
    // the single key.
    const QByteArray brackets = "{\"a\":\"" + QByteArray(1000, '[') + "\"}";
    QCOMPARE(parseJson(brackets).size(), std::size_t(1));
  }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc include
// is needed because the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(TestStoreRecords)
#include "test_store_records.moc"
