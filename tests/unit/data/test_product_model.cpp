/*
 * Checks the album and track models from their creation out of store data to their stored JSON
 * form and back. The helpers build store objects from fixture JSON, with an optional edit made
 * before decoding, and fullAlbum() gives a populated model for the persistence tests. Models are
 * written with toMap() or toJson(), and read either from a document tree by fromMap() or directly
 * from text by read() on a JsonPullReader. Single fields of the written form are then damaged to
 * see what is refused, what gets a default, and that both readers agree.
 */
#include "model/product_model.h"
#include "store_fixtures.h"

#include <QDateTime>
#include <QTest>
#include <QThread>

#include <cstring>

using namespace zd;
namespace fx = zd::test::fixtures;

namespace {

// The edit works on the JSON and not on the Album, so a test can remove a key or set it to null
// and so exercise the decoding too. An empty function leaves the fixture as it is.
Album storeAlbum(const std::function<void(Json&)>& edit = {}) {
  Json j = fx::albumJson("alb42", "Symphonies");
  if (edit) edit(j);
  return Album::fromJson(j);
}

// The fixture puts the track on disc 2 at position 7, the numbers trackCreate() expects.
Track storeTrack(const std::function<void(Json&)>& edit = {}) {
  Json j = fx::trackJson(501, "alb42", "Prelude", 2, 7);
  if (edit) edit(j);
  return Track::fromJson(j);
}

// Both figures are optional, since a purchase may lack either of them.
Purchase purchase(std::optional<qint64> bits, std::optional<qint64> rate) {
  return Purchase::fromJson(fx::purchaseJson("alb42", bits, rate));
}

// Fills in fields that create() leaves at their defaults, such as folders, dates and states, so
// that writing and reading them back is really tested. The persistence tests damage copies of this
// album, so changing a value here can break the text replacements in
// pullReaderAgreesWithTree_data().
AlbumModelPtr fullAlbum() {
  auto album = AlbumModel::create(storeAlbum(), 2, "FLAC", "/music", storeAlbum().goodies, purchase(24, 96000));
  for (int i = 0; i < 3; ++i) {
    // Gives the tracks the ids 600, 601 and 602, so that they can be told apart.
    auto t = TrackModel::create(storeTrack([i](Json& j) { j["id"] = 600 + i; }), "A,B", "https://f/1.flac", "tt-1",
                                ".flac", "FLAC", "Classique", "2010", purchase(24, 96000));
    t->currentState = ProductState::converting;
    t->downloadDate = 1700000000123;
    t->downloadFolder = "/music/x/original";
    t->downloadFilename = "01 - Prelude.flac";
    t->outputFolder = "/music/x";
    t->size = "123456";
    // Not part of the stored form: roundTripKeepsEveryField() expects 0 after reading.
    t->retryCount = 2;
    album->tracks.append(t);
  }
  // One track without a disc, so that the round trip covers an empty optional as well.
  album->tracks.last()->trackDisc.reset();
  album->currentState = ProductState::inprogress;
  album->outputFolder = "/music/x";
  album->downloadFolder = "/music/x/original";
  album->downloadDate = 1700000000999;
  album->isExpanded = true;
  album->goodies.first()->currentState = ProductState::finished;
  album->goodies.first()->size = "2048";
  return album;
}

// Gives the keys in the order the object iterates them, which lets mapKeysInOrder() check the
// written order and not just the set of keys.
QStringList keysOf(const Json& j) {
  QStringList keys;
  for (const auto& [k, v] : j.items()) keys << QString::fromStdString(k);
  return keys;
}

}  // namespace

class TestProductModel : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void stateTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");  // -1: fails
    QTest::newRow("persisted form") << "ProductState.finished" << int(ProductState::finished);
    QTest::newRow("bare name") << "finished" << int(ProductState::finished);
    QTest::newRow("last value") << "ProductState.addingMetadata" << int(ProductState::addingMetadata);
    // Repeated prefixes are accepted here, though the pull reader leaves such a text to the tree
    // reader.
    QTest::newRow("prefix repeated") << "ProductState.ProductState.paused" << int(ProductState::paused);
    QTest::newRow("unknown") << "ProductState.done" << -1;
    // Names are matched with their exact case.
    QTest::newRow("wrong case") << "ProductState.Finished" << -1;
    QTest::newRow("empty") << "" << -1;
  }
  void stateTexts() {
    QFETCH(QString, text);
    QFETCH(int, state);
    if (state < 0) {
      QVERIFY_THROWS_EXCEPTION(DecodeError, productStateFromText(text));
    } else {
      QCOMPARE(int(productStateFromText(text)), state);
    }
  }

  void stateOrderAndNames() {
    QStringList names;
    for (ProductState s : allProductStates()) names << productStateName(s);
    // Pins the order of the values and also their spelling. The names go into stored albums, so a
    // renamed state would make older text unreadable.
    QCOMPARE(names, QStringList({"idle", "downloading", "downloaded", "paused", "pending", "converting", "converted",
                                 "finished", "canceled", "error", "inprogress", "addingMetadata"}));
    QCOMPARE(productStateText(ProductState::addingMetadata), QStringLiteral("ProductState.addingMetadata"));
  }

  void albumCreate() {
    const Album store = storeAlbum([](Json& j) {
      j["version"] = "Remastered";
      // A repeated name is dropped and an artist without a name appears as "null": A, B, A and the
      // empty object become "A, B, null".
      j["artists"] = Json::array({{{"name", "A"}}, {{"name", "B"}}, {{"name", "A"}}, Json::object()});
    });
    // Taken before create(), as the lower limit for the time contained in the new id.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    auto a = AlbumModel::create(store, 3, "MP3", "/home/u/Music", store.goodies, purchase(24, 192000));
    QCOMPARE(a->title, QStringLiteral("Symphonies (Remastered)"));
    QCOMPARE(a->originalTitle, QStringLiteral("Symphonies"));
    QCOMPARE(a->version, QStringLiteral("Remastered"));
    QCOMPARE(a->artist, QStringLiteral("A, B, null"));
    QCOMPARE(a->zembraId, QStringLiteral("alb42"));
    QVERIFY(a->id.startsWith(QLatin1String("alb42")));
    // The first five characters are "alb42"; the rest must read as a number of milliseconds no
    // smaller than the time taken above.
    QVERIFY(a->id.mid(5).toLongLong() >= before);
    QCOMPARE(a->cover, store.image.large);
    QCOMPARE(a->originalCover, store.image.original);
    QCOMPARE(a->type, QStringLiteral("TRACK"));
    // A dash stands for a size not yet known, while a goodie starts with an empty text instead.
    QCOMPARE(a->size, QStringLiteral("-"));
    QCOMPARE(a->trackCount, 12);
    QCOMPARE(a->cdCount, 3);
    QCOMPARE(a->genre, QStringLiteral("Classique"));
    QCOMPARE(a->format, QStringLiteral("MP3"));
    QCOMPARE(a->selectedFormat, QStringLiteral("MP3"));
    QCOMPARE(a->baseFolder, QStringLiteral("/home/u/Music"));
    QCOMPARE(a->samplingRate, 192000);
    QCOMPARE(a->bitDepth, 24);
    QCOMPARE(a->goodies.size(), 1);
    QCOMPARE(a->goodies.first()->size, QString());
    QCOMPARE(a->goodies.first()->url, store.goodies.first().url);
    QVERIFY(a->tracks.isEmpty());
    QCOMPARE(a->albumData, store);
    QCOMPARE(a->currentState, ProductState::idle);
    QVERIFY(!a->isExpanded);
    // These stay empty in a new album; fullAlbum() sets them by hand.
    QVERIFY(!a->outputFolder && !a->downloadFolder && !a->downloadDate);
  }

  void albumWithoutPurchase() {
    auto a = AlbumModel::create(storeAlbum(), 1, "FLAC", "/m", {}, std::nullopt);
    QVERIFY(!a->samplingRate && !a->bitDepth);
    // A missing bit depth is shown as "-" and a missing rate as " - ", with blanks around it. Put
    // into the album pattern they give the double dash and the double blanks.
    QCOMPARE(a->quality(), QStringLiteral("--Bit -  -  kHz"));
    QVERIFY(a->goodies.isEmpty());
  }

  void albumIdsDifferAndStoreIdStays() {
    auto a = AlbumModel::create(storeAlbum(), 1, "FLAC", "/m", {}, std::nullopt);
    auto b = AlbumModel::create(storeAlbum(), 1, "FLAC", "/m", {}, std::nullopt);
    // The two albums are made right after each other and can fall into the same millisecond, so
    // the time alone would not be enough to keep their ids apart.
    QVERIFY(a->id != b->id);
    QCOMPARE(a->zembraId, b->zembraId);
  }

  void albumReleaseAndPreorder_data() {
    QTest::addColumn<QVariant>("releasedAt");  // seconds; invalid: absent
    QTest::addColumn<bool>("preorder");
    QTest::addColumn<QString>("year");
    // Read when the table is built; the hour added below leaves ample time for the row to run
    // while the release is still ahead.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QTest::newRow("one hour ahead") << QVariant(now + 3600) << true
                                    << QString::number(QDateTime::fromSecsSinceEpoch(now + 3600).date().year());
    // An album without a release date counts as a preorder and has no year.
    QTest::newRow("absent") << QVariant() << true << QString();
    QTest::newRow("past") << QVariant(qint64(1262304000)) << false << QStringLiteral("2010");
    // Half an hour into the year in local time. In a zone ahead of UTC it is still 2020 there in
    // UTC, so a year taken from UTC would be wrong.
    const qint64 newYear = QDateTime(QDate(2021, 1, 1), QTime(0, 30)).toSecsSinceEpoch();  // local time
    QTest::newRow("year in local time") << QVariant(newYear) << false << QStringLiteral("2021");
  }
  void albumReleaseAndPreorder() {
    QFETCH(QVariant, releasedAt);
    QFETCH(bool, preorder);
    QFETCH(QString, year);
    // A default Json is null, so the "absent" row sets the key to null instead of removing it.
    const Album store =
        storeAlbum([&](Json& j) { j["released_at"] = releasedAt.isValid() ? Json(releasedAt.toLongLong()) : Json(); });
    auto a = AlbumModel::create(store, 1, "FLAC", "/m", {}, std::nullopt);
    QCOMPARE(a->isPreorder, preorder);
    QCOMPARE(a->releaseDate, year);
  }

  void createNeedsIdAndTitle() {
    // The store object is built inside the macro as well, so an error from decoding it would count
    // just like one from create().
    QVERIFY_THROWS_EXCEPTION(
        DecodeError, AlbumModel::create(storeAlbum([](Json& j) { j.erase("id"); }), 1, "FLAC", "/m", {}, std::nullopt));
    QVERIFY_THROWS_EXCEPTION(DecodeError, AlbumModel::create(storeAlbum([](Json& j) { j["title"] = nullptr; }), 1,
                                                             "FLAC", "/m", {}, std::nullopt));
    QVERIFY_THROWS_EXCEPTION(DecodeError, TrackModel::create(storeTrack([](Json& j) { j.erase("id"); }), "A", {}, {},
                                                             ".flac", "FLAC", {}, {}, std::nullopt));
  }

  void trackTitles_data() {
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("title");
    QTest::newRow("work, no version") << "Suite No. 1"
                                      << ""
                                      << "Suite No. 1 Prelude";
    QTest::newRow("plain") << ""
                           << ""
                           << "Prelude";
    QTest::newRow("version") << ""
                             << "Live"
                             << "Prelude (Live)";
    QTest::newRow("work and version") << "Suite No. 1"
                                      << "Live"
                                      << "Suite No. 1 Prelude (Live)";
  }
  void trackTitles() {
    QFETCH(QString, work);
    QFETCH(QString, version);
    QFETCH(QString, title);
    const Track store = storeTrack([&](Json& j) {
      // An empty text in the table stands for null in the store data, since a row cannot hold a
      // missing value.
      j["work"] = work.isEmpty() ? Json() : Json(work.toStdString());
      j["version"] = version.isEmpty() ? Json() : Json(version.toStdString());
    });
    auto t = TrackModel::create(store, "A,B", {}, {}, ".flac", "FLAC", {}, {}, std::nullopt);
    QCOMPARE(t->trackTitle, title);
    // The original title stays free of work and version, whatever was added to the shown one.
    QCOMPARE(t->trackOriginalTitle, QStringLiteral("Prelude"));
  }

  void trackCreate() {
    auto t = TrackModel::create(storeTrack(), "A,B", "https://f/501.flac", "tt-501", ".m4a", "ALAC", "Classique",
                                "2010", purchase(16, 44100));
    // The store id is a number; the model keeps it as text.
    QCOMPARE(t->trackId, QStringLiteral("501"));
    QCOMPARE(t->trackNumber, 7);
    QCOMPARE(t->trackDisc, 2);
    // The performer named in the store data wins over the "A,B" passed in, which serves as a
    // fallback further down.
    QCOMPARE(t->trackArtist, QStringLiteral("Claire Dumont"));
    QCOMPARE(t->trackPerformer, QStringLiteral("Claire Dumont"));
    QCOMPARE(t->trackComposer, QStringLiteral("Camille Leroy"));
    QCOMPARE(t->trackGenre, QStringLiteral("Classique"));
    QCOMPARE(t->copyright, QStringLiteral("(P) 2010 Zembra Records"));
    QCOMPARE(t->extension, QStringLiteral(".m4a"));
    QCOMPARE(t->releaseDate, QStringLiteral("2010"));
    QCOMPARE(t->token, QStringLiteral("tt-501"));
    QCOMPARE(t->downloadUrl, QStringLiteral("https://f/501.flac"));
    QCOMPARE(t->selectedFormat, QStringLiteral("ALAC"));
    QCOMPARE(t->size, QStringLiteral("-"));
    QCOMPARE(t->isrc, QStringLiteral("FRZ011000501"));
    QCOMPARE(t->samplingRate, 44100);
    QCOMPARE(t->bitDepth, 16);
    QCOMPARE(t->currentState, ProductState::idle);
    QCOMPARE(t->retryCount, 0);

    // Without performer, disc or position.
    auto bare = TrackModel::create(storeTrack([](Json& j) {
                                     // An empty performer object has no name, so trackArtist falls
                                     // back to the album artists and trackPerformer stays empty.
                                     j["performer"] = Json::object();
                                     j["track_disc"] = nullptr;
                                     j.erase("track_position");
                                   }),
                                   "A,B", {}, {}, ".flac", "FLAC", {}, {}, std::nullopt);
    QCOMPARE(bare->trackArtist, QStringLiteral("A,B"));
    QVERIFY(!bare->trackPerformer);
    // A missing disc becomes 1 and a missing position becomes 0 at creation. Reading a stored
    // track treats the disc differently and keeps it empty.
    QCOMPARE(bare->trackDisc, 1);
    QCOMPARE(bare->trackNumber, 0);
  }

  void albumArtistsForTracks() {
    const Album store = storeAlbum([](Json& j) {
      j["artists"] = Json::array({{{"name", "A"}}, {{"name", "B"}}, {{"name", "A"}}});
    });
    // The separator is up to the caller: tracks get "A,B" without a blank, while the album's own
    // artist text uses ", ". Repeated names are dropped in both.
    QCOMPARE(AlbumModel::artistNames(store, ","), QStringLiteral("A,B"));
    QCOMPARE(AlbumModel::create(store, 1, "FLAC", "/m", {}, std::nullopt)->artist, QStringLiteral("A, B"));
  }

  // Albums and tracks share the figures but not the pattern: 24 and 96000 give "24-Bit - 96 kHz"
  // for an album and "24Bit - 96kHz" for a track.
  void quality_data() {
    QTest::addColumn<QVariant>("bits");
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<QString>("album");
    QTest::addColumn<QString>("track");
    QTest::addColumn<bool>("hiRes");
    QTest::newRow("24/96") << QVariant(24) << QVariant(96000) << "24-Bit - 96 kHz"
                           << "24Bit - 96kHz" << true;
    QTest::newRow("16/44.1") << QVariant(16) << QVariant(44100) << "16-Bit - 44.1 kHz"
                             << "16Bit - 44.1kHz" << false;
    // Either figure is enough for hi-res: here the 24 bits, in the next row the 96 kHz.
    QTest::newRow("24/44.1") << QVariant(24) << QVariant(44100) << "24-Bit - 44.1 kHz"
                             << "24Bit - 44.1kHz" << true;
    QTest::newRow("16/96") << QVariant(16) << QVariant(96000) << "16-Bit - 96 kHz"
                           << "16Bit - 96kHz" << true;
    QTest::newRow("24/88.2") << QVariant(24) << QVariant(88200) << "24-Bit - 88.2 kHz"
                             << "24Bit - 88.2kHz" << true;
    // 11025 Hz is 11.025 kHz; zeros inside the fraction must survive when zeros at its end are
    // cut.
    QTest::newRow("zero inside the fraction kept") << QVariant(16) << QVariant(11025) << "16-Bit - 11.025 kHz"
                                                   << "16Bit - 11.025kHz" << false;
    QTest::newRow("zero right after the point") << QVariant(24) << QVariant(100050) << "24-Bit - 100.05 kHz"
                                                << "24Bit - 100.05kHz" << true;
    // 8000 Hz gives "8" with neither point nor fraction.
    QTest::newRow("whole rate with a zero") << QVariant(16) << QVariant(8000) << "16-Bit - 8 kHz"
                                            << "16Bit - 8kHz" << false;
    QTest::newRow("192 kHz") << QVariant(24) << QVariant(192000) << "24-Bit - 192 kHz"
                             << "24Bit - 192kHz" << true;
    QTest::newRow("no purchase") << QVariant() << QVariant() << "--Bit -  -  kHz"
                                 << "-Bit -  - kHz" << false;
    // A missing bit depth does not rule out hi-res when the rate alone qualifies.
    QTest::newRow("rate only") << QVariant() << QVariant(48000) << "--Bit - 48 kHz"
                               << "-Bit - 48kHz" << true;
    QTest::newRow("bits only") << QVariant(24) << QVariant() << "24-Bit -  -  kHz"
                               << "24Bit -  - kHz" << true;
  }
  void quality() {
    QFETCH(QVariant, bits);
    QFETCH(QVariant, rate);
    QFETCH(QString, album);
    QFETCH(QString, track);
    QFETCH(bool, hiRes);
    AlbumModel a;
    TrackModel t;
    // An invalid QVariant leaves both optionals empty, which is how the rows without a figure are
    // expressed.
    if (bits.isValid()) a.bitDepth = t.bitDepth = bits.toLongLong();
    if (rate.isValid()) a.samplingRate = t.samplingRate = rate.toLongLong();
    QCOMPARE(a.quality(), album);
    QCOMPARE(t.quality(), track);
    QCOMPARE(a.isHiRes(), hiRes);
    QCOMPARE(t.isHiRes(), hiRes);
    // The label follows the fields when they change.
    a.bitDepth = 8;
    // The label is worked out on each call; a text kept from the first call would still begin with
    // 24.
    QVERIFY(a.quality().startsWith(QLatin1String("8-Bit")));
  }

  void cdTracks() {
    AlbumModel a;
    // Five tracks: two on disc 1, two on disc 2 and one without a disc.
    for (auto disc : {std::optional<qint64>(1), std::optional<qint64>(1), std::optional<qint64>(2),
                      std::optional<qint64>(2), std::optional<qint64>()}) {
      auto t = std::make_shared<TrackModel>();
      t->trackDisc = disc;
      // The size before appending serves as the id, so the tracks are numbered 0 to 4 in list
      // order.
      t->trackId = QString::number(a.tracks.size());
      a.tracks.append(t);
    }
    const auto disc2 = a.getCdTracks(2);
    QCOMPARE(disc2.size(), 2);
    // Tracks come back in list order and as the same shared objects, not as copies.
    QCOMPARE(disc2[0], a.tracks[2]);
    QCOMPARE(disc2[1], a.tracks[3]);
    // Two and not three: a track without a disc is not counted as disc 1.
    QCOMPARE(a.getCdTracks(1).size(), 2);
    QVERIFY(a.getCdTracks(3).isEmpty());
  }

  void mapKeysInOrder() {
    // Adding, removing or moving a field in toMap() needs a matching change to the lists below, as
    // both names and order are compared. A track's retryCount is not among them.
    auto a = fullAlbum();
    const Json map = a->toMap();
    QCOMPARE(keysOf(map),
             QStringList({"id",           "zembraId",     "title",        "originalTitle", "version",
                          "artist",       "cover",        "type",         "size",          "trackCount",
                          "cdCount",      "releaseDate",  "genre",        "tracks",        "goodies",
                          "albumData",    "format",       "currentState", "outputFolder",  "downloadFolder",
                          "downloadDate", "samplingRate", "bitDepth",     "baseFolder",    "selectedFormat",
                          "isExpanded",   "isPreorder",   "originalCover"}));
    QCOMPARE(keysOf(map["tracks"][0]), QStringList({"trackId",
                                                    "trackTitle",
                                                    "trackOriginalTitle",
                                                    "trackNumber",
                                                    "trackArtist",
                                                    "trackPerformer",
                                                    "trackComposer",
                                                    "trackGenre",
                                                    "copyright",
                                                    "trackDisc",
                                                    "trackVersion",
                                                    "trackWork",
                                                    "extension",
                                                    "releaseDate",
                                                    "trackData",
                                                    "token",
                                                    "size",
                                                    "selectedFormat",
                                                    "downloadUrl",
                                                    "downloadDate",
                                                    "downloadFolder",
                                                    "downloadFilename",
                                                    "currentState",
                                                    "samplingRate",
                                                    "bitDepth",
                                                    "outputFolder",
                                                    "isrc"}));
    QCOMPARE(keysOf(map["goodies"][0]),
             QStringList({"id", "fileFormatId", "name", "description", "url", "originalUrl", "size", "currentState"}));
    // An empty optional is still written, as null, so the key list stays the same for albums with
    // and without a value.
    QVERIFY(map["version"].is_null());
    QVERIFY(map["currentState"] == "ProductState.inprogress");
    QVERIFY(map["tracks"][0]["currentState"] == "ProductState.converting");
    // The store data is nested as JSON in its own form, not as a text inside a text.
    QVERIFY(map["albumData"] == a->albumData.toJson());
    QVERIFY(map["cdCount"].is_number_integer());
    QVERIFY(map["isExpanded"].is_boolean());
  }

  void roundTripKeepsEveryField() {
    auto a = fullAlbum();
    const QString text = a->toJson();
    auto back = AlbumModel::fromJson(text);
    // Comparing the two texts covers the written fields in one go; the checks below look at the
    // model itself, where a field lost in both directions would show.
    QCOMPARE(back->toJson(), text);
    QCOMPARE(back->tracks.size(), 3);
    // The original had 2. The counter is not stored, so a track that was read starts again at 0.
    QCOMPARE(back->tracks[0]->retryCount, 0);
    // A null disc stays empty on reading, where create() would have put 1.
    QVERIFY(!back->tracks[2]->trackDisc);
    QCOMPARE(back->tracks[0]->trackData, a->tracks[0]->trackData);
    QCOMPARE(back->albumData, a->albumData);
    QCOMPARE(back->goodies[0]->currentState, ProductState::finished);
    QCOMPARE(back->isExpanded, true);
    QCOMPARE(back->downloadDate, 1700000000999);
  }

  // Persisted maps as an older or damaged history might hold them.
  void fromMapRules_data() {
    QTest::addColumn<QString>("change");  // "key=json" on the album, or "tracks.key=json" on its first track
    QTest::addColumn<bool>("ok");
    // Nothing after the equals sign means that the key is removed; "artist=null" below sets a null
    // instead.
    QTest::newRow("zembraId missing") << "zembraId=" << true;
    QTest::newRow("goodies missing") << "goodies=" << true;
    QTest::newRow("isExpanded missing") << "isExpanded=" << true;
    QTest::newRow("optional null") << "artist=null" << true;
    QTest::newRow("state without prefix") << "currentState=\"finished\"" << true;
    QTest::newRow("id missing") << "id=" << false;
    QTest::newRow("id number") << "id=12" << false;
    QTest::newRow("title missing") << "title=" << false;
    QTest::newRow("cdCount missing") << "cdCount=" << false;
    // Refused although the value is whole: a number written with a fraction is not taken as an
    // integer.
    QTest::newRow("cdCount fraction") << "cdCount=2.0" << false;
    QTest::newRow("tracks missing") << "tracks=" << false;
    QTest::newRow("albumData null") << "albumData=null" << false;
    QTest::newRow("albumData invalid inside") << "albumData={\"image\":{}}" << false;
    QTest::newRow("state missing") << "currentState=" << false;
    QTest::newRow("state unknown") << "currentState=\"ProductState.done\"" << false;
    QTest::newRow("isPreorder text") << "isPreorder=\"true\"" << false;
    QTest::newRow("trackCount text") << "trackCount=\"12\"" << false;
    QTest::newRow("goodies not array") << "goodies={}" << false;
    // One of the few missing track fields that is tolerated; the number then reads as 0.
    QTest::newRow("track trackNumber missing") << "tracks.trackNumber=" << true;
    QTest::newRow("track trackId missing") << "tracks.trackId=" << false;
    QTest::newRow("track trackId number") << "tracks.trackId=501" << false;
    QTest::newRow("track trackData missing") << "tracks.trackData=" << false;
    QTest::newRow("track state unknown") << "tracks.currentState=\"x\"" << false;
    QTest::newRow("track size number") << "tracks.size=12" << false;
    // Without a dot the target is the album's own key, so this replaces the whole track list.
    QTest::newRow("track not object") << "tracks=[1]" << false;
    QTest::newRow("goodie state missing") << "goodies.currentState=" << false;
    QTest::newRow("goodie id fraction") << "goodies.id=1.5" << false;
  }
  void fromMapRules() {
    QFETCH(QString, change);
    QFETCH(bool, ok);
    Json map = fullAlbum()->toMap();
    // Splits at the first equals sign; one inside the JSON value would stay part of the value.
    const QString target = change.section(QLatin1Char('='), 0, 0);
    const QString value = change.section(QLatin1Char('='), 1);
    // Points into map, so the edit below changes the very map given to fromMap().
    Json* obj = &map;
    std::string key = target.toStdString();
    if (target.startsWith(QLatin1String("tracks.")) || target.startsWith(QLatin1String("goodies."))) {
      // For "tracks.size=12" this selects the first track, and the key becomes "size". fullAlbum()
      // has three tracks and one goodie, so index 0 exists for both.
      obj = &map[target.section(QLatin1Char('.'), 0, 0).toStdString()][0];
      key = target.section(QLatin1Char('.'), 1).toStdString();
    }
    if (value.isEmpty()) {
      obj->erase(key);
    } else {
      (*obj)[key] = parseJson(value);
    }
    if (!ok) {
      // The error has to come from fromMap(): the map has already been built and changed outside
      // the macro.
      QVERIFY_THROWS_EXCEPTION(DecodeError, AlbumModel::fromMap(map));
      return;
    }
    auto a = AlbumModel::fromMap(map);
    // Without the store id, the album's own id takes its place.
    if (change == QLatin1String("zembraId=")) QCOMPARE(a->zembraId, a->id);
    if (change == QLatin1String("goodies=")) QVERIFY(a->goodies.isEmpty());
    if (change == QLatin1String("isExpanded=")) QVERIFY(!a->isExpanded);
    if (change == QLatin1String("tracks.trackNumber=")) QCOMPARE(a->tracks[0]->trackNumber, 0);
    // Reached by the row without the prefix; the other rows on the album's state expect an error
    // and have returned above.
    if (change.startsWith(QLatin1String("currentState"))) QCOMPARE(a->currentState, ProductState::finished);
  }

  // Albums of the stored list are read without a document tree when their
  // text has the written form; anything the pull reader is not sure of goes
  // to the tree reader. Whatever the pull reader reads, the tree reader reads
  // the same.
  void pullReaderAgreesWithTree_data() {
    QTest::addColumn<QByteArray>("text");
    // False means just that the pull reader gives up. Whether the album can be read at all is then
    // up to the tree reader.
    QTest::addColumn<bool>("pulled");
    auto album = fullAlbum();
    // Gathers quotes, a backslash, a slash, accented and wide characters, one outside the BMP and
    // control characters in a single title. The rows below use its "AC/DC" as the place to insert
    // faults.
    album->title = QString::fromUtf8("\"Live\" \\ AC/DC \u00e9\u6708 \U0001F3B5\t\x01");
    const QByteArray good = album->toJson().toUtf8();
    // Replaces the first occurrence. If the wanted text is missing it returns a marker that the
    // test checks for, so a row cannot quietly run on an unchanged album after the fixture or the
    // format changes.
    auto with = [&good](const char* from, const char* to) {
      QByteArray text = good;
      const qsizetype at = text.indexOf(from);
      return at < 0 ? QByteArray("not found: ") + from : text.replace(at, qsizetype(std::strlen(from)), to);
    };
    QTest::newRow("written form") << good << true;
    QTest::newRow("white space") << QByteArray(good).replace(",\"", ",\n \"").replace("\":", "\" :\t") << true;
    QTest::newRow("other escapes") << with("\"/music/x\"", "\"\\/music\\/x \\u00E9\\ud83c\\udfb5\"") << true;
    QTest::newRow("state without prefix") << with("\"ProductState.inprogress\"", "\"inprogress\"") << true;
    // Keeps little more than the keys an album needs, with a null where the goodies would be.
    QTest::newRow("goodies null") << QByteArray(
                                         "{\"id\":\"a\",\"title\":\"t\",\"cdCount\":1,\"tracks\":[],\"goodies\":null,"
                                         "\"albumData\":{\"image\":{},\"artists\":[],\"genre\":{\"path\":[]},"
                                         "\"goodies\":[]},\"currentState\":\"ProductState.idle\"}")
                                  << true;
    QTest::newRow("negative zero") << with("\"cdCount\":2", "\"cdCount\":-0") << true;
    // This is 2^63 - 1, the upper end of a signed 64-bit integer. The next row is one higher, and
    // the pull reader must give up instead of wrapping round.
    QTest::newRow("largest integer") << with("\"downloadDate\":1700000000999", "\"downloadDate\":9223372036854775807")
                                     << true;
    QTest::newRow("integer beyond 64 bits")
        << with("\"downloadDate\":1700000000999", "\"downloadDate\":9223372036854775808") << false;
    // The tree reader refuses a fraction here too, as fromMapRules() shows, so fromJson() must
    // throw.
    QTest::newRow("fraction") << with("\"cdCount\":2", "\"cdCount\":2.0") << false;
    QTest::newRow("exponent") << with("\"cdCount\":2", "\"cdCount\":2e0") << false;
    QTest::newRow("leading zero") << with("\"cdCount\":2", "\"cdCount\":02") << false;
    QTest::newRow("unknown key") << with("{\"id\":", "{\"extra\":[1,{\"a\":null}],\"id\":") << false;
    QTest::newRow("repeated key") << with("\"cdCount\":2", "\"cdCount\":2,\"cdCount\":3") << false;
    // The escape spells "id". The pull reader does not take escaped keys.
    QTest::newRow("escaped key") << with("{\"id\":", "{\"\\u0069d\":") << false;
    QTest::newRow("state prefix twice") << with("\"ProductState.inprogress\"",
                                                "\"ProductState.ProductState.inprogress\"")
                                        << false;
    QTest::newRow("text where a number belongs") << with("\"cdCount\":2", "\"cdCount\":\"2\"") << false;
    // The old id becomes the value of a made-up key "x", so the text stays well-formed and the
    // null id is the point at issue.
    QTest::newRow("null where a text is required") << with("{\"id\":\"", "{\"id\":null,\"x\":\"") << false;
    QTest::newRow("invalid utf-8") << with("AC/DC",
                                           "AC\xC3\x28"
                                           "DC")
                                   << false;
    QTest::newRow("bad escape") << with("AC/DC", "AC\\xDC") << false;
    // Pulled without trouble: the half pair reads as U+FFFD, which the tree reader must match.
    QTest::newRow("lone surrogate") << with("AC/DC", "AC\\ud800DC") << true;
    // The album itself is complete here, so atEnd() is what turns the row down.
    QTest::newRow("trailing text") << good + "x" << false;
    QTest::newRow("truncated") << good.left(good.size() - 1) << false;
  }
  void pullReaderAgreesWithTree() {
    QFETCH(QByteArray, text);
    QFETCH(bool, pulled);
    // Catches the marker returned by with() before the broken row can pass as a refused text.
    QVERIFY2(!text.startsWith("not found"), text.constData());
    // The view does not own its bytes; text lives until the end of the function and so outlasts
    // both readers.
    const std::string_view view(text.constData(), std::size_t(text.size()));
    JsonPullReader in(view);
    const auto fast = AlbumModel::read(in);
    // An album counts as pulled just when one was returned and nothing follows it in the text.
    QCOMPARE(fast && in.atEnd(), pulled);
    // Stays null when the tree reader refuses the text, which selects the branch at the end.
    std::shared_ptr<AlbumModel> tree;
    try {
      tree = AlbumModel::fromMap(parseJson(view));
    } catch (const DecodeError&) {
    }
    if (pulled) {
      // A text the pull reader accepts must be acceptable to the tree reader as well; otherwise
      // the quick path would let through what the rules forbid.
      QVERIFY(tree);
      // The written bytes are compared, so a difference in a stored field shows without listing
      // the fields here.
      QCOMPARE(fast->toJsonUtf8(), tree->toJsonUtf8());
    }
    // fromJson gives the tree reader's album, or its error.
    if (tree) {
      // Also run when the pull reader gave up, which shows that fromJson() then falls back to the
      // tree.
      QCOMPARE(AlbumModel::fromJson(view)->toJsonUtf8(), tree->toJsonUtf8());
    } else {
      QVERIFY_THROWS_EXCEPTION(DecodeError, AlbumModel::fromJson(view));
    }
  }

  void fromJsonRejectsBadText_data() {
    QTest::addColumn<QByteArray>("text");
    const QByteArray good = fullAlbum()->toJson().toUtf8();
    QTest::newRow("truncated") << good.left(good.size() / 2);
    // The bytes FF and FE cannot occur in UTF-8, so the fault lies in the encoding and not in the
    // JSON structure.
    QTest::newRow("invalid utf-8") << QByteArray(good).replace("Symphonies", "Symph\xFF\xFEnies");
    // The brackets match, so depth is the difficulty: the refusal must arrive as a DecodeError and
    // not as an exhausted stack.
    QTest::newRow("deep nesting") << QByteArray(100000, '[') + QByteArray(100000, ']');
    // Valid JSON like the null below, but an album has to be an object.
    QTest::newRow("array") << QByteArray("[]");
    QTest::newRow("null") << QByteArray("null");
  }
  void fromJsonRejectsBadText() {
    QFETCH(QByteArray, text);
    QVERIFY_THROWS_EXCEPTION(DecodeError,
                             AlbumModel::fromJson(std::string_view(text.constData(), std::size_t(text.size()))));
  }
};

QTEST_GUILESS_MAIN(TestProductModel)
#include "test_product_model.moc"
