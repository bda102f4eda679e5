#include "core/globals.h"
#include "core/key_value_store.h"
#include "coro_test.h"
#include "model/local/download_record.h"
#include "model/local/history.h"
#include "model/local/history_reader.h"
#include "model/store/token.h"
#include "services/database/database_service_impl.h"
#include "store_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;
using namespace zd::test;
namespace fx = zd::test::fixtures;

namespace {

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stored file written by the program before the history was read album by
// album (two CDs, every optional value, escapes and text outside ASCII; a
// plain album with nulls; an album without tracks).
QString earlierFile() { return qEnvironmentVariable("ZD_SOURCE_DIR") + "/tests/unit/data/stored/downloader.json"; }

// Each album's text in a stored history record, through the document tree.
QList<std::string> albumTexts(const std::string& record) {
  const History h = History::fromMap(parseJson(std::string_view(record)));
  QList<std::string> out;
  for (const Json& text : parseJson(std::string_view(*h.albums))) out.append(text.get<std::string>());
  return out;
}

AlbumList someAlbums(int count, int tracks) {
  const Token token = Token::fromJson(fx::tokenJson("t", count, tracks, "https://f"));
  AlbumList list;
  for (const Album& a : token.metadata.albums) {
    auto album =
        AlbumModel::create(a, 1, "FLAC", QString::fromUtf8("/m/Kl\u00e4nge \"1\""), a.goodies, token.purchase.first());
    for (const Track& t : token.metadata.tracks)
      if (t.album.id == a.id)
        album->tracks.append(TrackModel::create(t, "A", "https://f/x", "tt", ".flac", "FLAC", album->genre,
                                                album->releaseDate, token.purchase.first()));
    list.append(album);
  }
  return list;
}

}  // namespace

class TestStoredHistory : public QObject {
  Q_OBJECT
  Globals globals;
 private Q_SLOTS:
  // The list read from a file of the earlier reader is the list that reader
  // read: every album, written back, gives its stored text again.
  void earlierFileLoadsTheSame() {
    const QByteArray original = readFile(earlierFile());
    QVERIFY(!original.isEmpty());
    const std::string record = parseJson(original)["history"].get<std::string>();
    const QList<std::string> texts = albumTexts(record);
    QCOMPARE(texts.size(), 3);

    QTemporaryDir dir;
    QVERIFY(QFile::copy(earlierFile(), dir.filePath("downloader.json")));
    KeyValueStore store("downloader", dir.path());
    store.load();
    DatabaseServiceImpl database(globals, nullptr, &store);
    const AlbumList list = runTask(database.getHistory());
    QCOMPARE(list.size(), texts.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
      QCOMPARE(list[i]->toJsonUtf8(), texts[i]);
      QCOMPARE(list[i]->toJsonUtf8(), AlbumModel::fromMap(parseJson(std::string_view(texts[i])))->toJsonUtf8());
    }
    QCOMPARE(History::fromAlbums(list).toJson(), record);
    QVERIFY(list[0]->title.contains(QString::fromUtf8("\u6708\u5149 \U0001F3B5\tTab/Slash\nNew")));
    QCOMPARE(list[0]->tracks.size(), 5);
    QVERIFY(!list[0]->tracks[2]->trackData.genre);
    QVERIFY(!list[0]->tracks[4]->trackDisc);
    QCOMPARE(list[0]->tracks[2]->currentState, ProductState::error);
    QVERIFY(list[0]->isExpanded);
    QCOMPARE(list[1]->artist, QStringLiteral("null"));
    QVERIFY(list[2]->tracks.isEmpty());
    QVERIFY(list[2]->isPreorder);

    // Written again after another change, the file is the same, byte for byte.
    store.write("settings", *store.read("settings"));
    store.flush();
    QCOMPARE(readFile(store.filePath()), original);
  }

  // A file of the program before it recorded downloaded files loads with an
  // empty record; once one is stored, the list is unchanged beside it and
  // both come back after a restart.
  void earlierFileGainsTheRecord() {
    QTemporaryDir dir;
    QVERIFY(QFile::copy(earlierFile(), dir.filePath("downloader.json")));
    QFile::setPermissions(dir.filePath("downloader.json"), QFile::ReadOwner | QFile::WriteOwner);
    const std::string history = parseJson(readFile(earlierFile()))["history"].get<std::string>();
    DownloadRecord record;
    record.put({"alb-1", "1001", "FLAC CD", QString::fromUtf8("A/Kl\u00e4nge \"1\"/1/1-Eins.flac"), 4096,
                QString(64, QLatin1Char('a'))});
    record.put({"alb-1", "1002", "MP3", "A/B/1/2-Zwei.mp3", 0, QString(64, QLatin1Char('b'))});
    {
      KeyValueStore store("downloader", dir.path());
      store.load();
      DatabaseServiceImpl database(globals, nullptr, &store);
      QVERIFY(database.getDownloadRecord().isEmpty());
      database.saveDownloadRecord(record);
      store.flush();
    }
    KeyValueStore store("downloader", dir.path());
    store.load();
    DatabaseServiceImpl database(globals, nullptr, &store);
    const DownloadRecord back = database.getDownloadRecord();
    QCOMPARE(back.entries(), record.entries());
    QCOMPARE(History::fromAlbums(runTask(database.getHistory())).toJson(), history);
    QVERIFY(back.find("alb-1", "1002", "MP3"));
    QVERIFY(!back.find("alb-1", "1002", "FLAC CD"));
  }

  // A record that cannot be used is kept aside and the run starts with an
  // empty one: neither a damaged text nor a path leading out of the base
  // folder is ever read as an entry.
  void unusableRecordIsKeptAside_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("not JSON") << "{\"files\":[";
    QTest::newRow("no list") << "{\"version\":1}";
    QTest::newRow("size is text")
        << R"({"files":[{"album":"a","track":"1","format":"MP3","path":"a.mp3","size":"1","sha256":"x"}]})";
    QTest::newRow("negative size")
        << R"({"files":[{"album":"a","track":"1","format":"MP3","path":"a.mp3","size":-1,"sha256":"x"}]})";
    QTest::newRow("absolute path")
        << R"({"files":[{"album":"a","track":"1","format":"MP3","path":"/etc/passwd","size":1,"sha256":"x"}]})";
    QTest::newRow("up and out")
        << R"({"files":[{"album":"a","track":"1","format":"MP3","path":"a/../../b.mp3","size":1,"sha256":"x"}]})";
    QTest::newRow("empty path")
        << R"({"files":[{"album":"a","track":"1","format":"MP3","path":"","size":1,"sha256":"x"}]})";
  }
  void unusableRecordIsKeptAside() {
    QFETCH(QString, text);
    QTemporaryDir dir;
    KeyValueStore store("downloader", dir.path());
    store.write("downloaded", text);
    DatabaseServiceImpl database(globals, nullptr, &store);
    QVERIFY(database.getDownloadRecord().isEmpty());
    QVERIFY(!store.read("downloaded"));
    QCOMPARE(store.keys().size(), 1);
    QVERIFY(store.keys().first().startsWith("downloaded.damaged-"));
    QCOMPARE(*store.read(store.keys().first()), text);
  }

  // A list too large to be copied whole on loading: read straight from the
  // file, album by album, and written back unchanged when something else changes.
  void largeListReadFromTheFile() {
    QTemporaryDir dir;
    const AlbumList list = someAlbums(40, 6);
    {
      KeyValueStore store("downloader", dir.path());
      DatabaseServiceImpl database(globals, nullptr, &store);
      runTask(database.saveHistory(list));
      store.flush();
    }
    const QByteArray written = readFile(dir.filePath("downloader.json"));
    QVERIFY(written.size() > 256 * 1024);
    KeyValueStore store("downloader", dir.path());
    store.load();
    DatabaseServiceImpl database(globals, nullptr, &store);
    const AlbumList back = runTask(database.getHistory());
    QCOMPARE(back.size(), list.size());
    for (qsizetype i = 0; i < list.size(); ++i) QCOMPARE(back[i]->toJsonUtf8(), list[i]->toJsonUtf8());
    store.write("settings", "{}");
    store.flush();
    QCOMPARE(readFile(store.filePath()), written.left(written.size() - 1) + ",\"settings\":\"{}\"}");
  }

  // Any split of the stored text into pieces reads the same list.
  void readerTakesAnyPieces_data() {
    QTest::addColumn<int>("pieceSize");
    for (int size : {1, 2, 3, 5, 11, 64, 4096, 1 << 20}) QTest::addRow("%d", size) << size;
  }
  void readerTakesAnyPieces() {
    QFETCH(int, pieceSize);
    AlbumList list = someAlbums(3, 2);
    list[1]->title = QString::fromUtf8("\"Quoted\" \\ back\\slash \u00e9\u6708 \U0001F3B5 \x01");
    const std::string text = History::fromAlbums(list).toJson();
    HistoryReader reader;
    for (std::size_t at = 0; at < text.size(); at += std::size_t(pieceSize))
      QVERIFY(reader.feed(std::string_view(text).substr(at, std::size_t(pieceSize))));
    QVERIFY(reader.finished());
    const AlbumList back = reader.takeAlbums();
    QCOMPARE(back.size(), list.size());
    for (qsizetype i = 0; i < list.size(); ++i) QCOMPARE(back[i]->toJsonUtf8(), list[i]->toJsonUtf8());
  }

  // Forms the writer does not produce are left to the full parser.
  void readerLeavesOtherForms_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("no list") << QByteArray("{\"albums\":null}");
    QTest::newRow("space") << QByteArray("{ \"albums\":\"[]\"}");
    QTest::newRow("space in the list") << QByteArray("{\"albums\":\"[ ]\"}");
    QTest::newRow("other key") << QByteArray("{\"albums\":\"[]\",\"other\":1}");
    QTest::newRow("comma first") << QByteArray("{\"albums\":\"[,]\"}");
    QTest::newRow("unclosed list") << QByteArray("{\"albums\":\"[\"}");
    QTest::newRow("truncated") << QByteArray("{\"albums\":\"[");
  }
  void readerLeavesOtherForms() {
    QFETCH(QByteArray, text);
    HistoryReader reader;
    const bool taken = reader.feed(std::string_view(text.constData(), std::size_t(text.size())));
    QVERIFY(!taken || !reader.finished());
  }
};

QTEST_GUILESS_MAIN(TestStoredHistory)
#include "test_stored_history.moc"
