// Whole purchases through the program in headless mode: the fake store and a
// file server on 127.0.0.1, real ffmpeg and the real tagger, read back by ffprobe.
#include "fake_store.h"
#include "file_server.h"
#include "hung_server.h"
#include "slow_share.h"
#include "store_fixtures.h"
#include "test_script.h"

#include "audio_fixtures.h"
#include "core/json.h"
#include "coro_test.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace zd;
using namespace zd::test;
namespace fx = zd::test::fixtures;

namespace {

struct Result {
  int code = -1;
  QString out;
  QString err;
};

QStringList filesUnder(const QString& root, const QString& nameFilter = QStringLiteral("*")) {
  QStringList found;
  QDirIterator it(root, {nameFilter}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next();
  found.sort();
  return found;
}

QStringList dirsNamed(const QString& root, const QString& name) {
  QStringList found;
  QDirIterator it(root, {name}, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next();
  return found;
}

}  // namespace

class TestHeadlessPurchase : public QObject {
  Q_OBJECT
  QTemporaryDir m_fixtures;
  QByteArray m_hires;
  QByteArray m_cd;
  QByteArray m_cover;
  // One set of servers for the whole run (QHttpServer 6.4 dislikes being
  // destroyed with keep-alive connections open).
  std::unique_ptr<FakeStore> m_store;
  std::unique_ptr<FileServer> m_files;
  QString m_updateUrl;  // the update server, when not the store
  std::unique_ptr<QTemporaryDir> m_home;

  QString fileBase() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_files->port()); }

  // A purchase of one album whose files all live on the file server.
  void addPurchase(const QString& token, int albumNumber, int tracks, const QByteArray& audio,
                   const QString& title = {}) {
    Json t = fx::tokenJson(token, 1, tracks, fileBase(), albumNumber);
    Json& album = t["metadata"]["albums"][0];
    if (!title.isEmpty()) album["title"] = title.toStdString();
    const QString id = QString::fromStdString(album["id"].get<std::string>());
    album["tracks_count"] = tracks;
    album["image"] = {{"large", (fileBase() + "/covers/" + id + "_600.jpg").toStdString()},
                      {"small", (fileBase() + "/covers/" + id + "_600.jpg").toStdString()},
                      {"thumbnail", (fileBase() + "/covers/" + id + "_600.jpg").toStdString()},
                      {"original", (fileBase() + "/covers/" + id + "_org.jpg").toStdString()}};
    album["goodies"][0]["url"] = (fileBase() + "/goodies/" + id + ".pdf").toStdString();
    m_files->addFile("/covers/" + id + "_600.jpg", m_cover);
    m_files->addFile("/covers/" + id + "_org.jpg", m_cover);
    m_files->addFile("/goodies/" + id + ".pdf", QByteArray("%PDF-1.4\n%%EOF\n"));
    for (int i = 0; i < tracks; ++i) {
      const qint64 trackId = albumNumber * 1000 + i + 1;
      m_files->addFile(QStringLiteral("/files/%1.flac").arg(trackId), audio);
      m_store->setTrackUrl(QStringLiteral("tt-%1").arg(trackId),
                           fileBase() + QStringLiteral("/files/%1.flac").arg(trackId));
    }
    if (audio == m_cd) t["purchase"][0]["bit_depth"] = 16, t["purchase"][0]["sampling_rate"] = 44100;
    m_store->addToken(token, t);
  }

  QProcessEnvironment env() const {
    auto e = QProcessEnvironment::systemEnvironment();
    const QString home = m_home->path();
    e.insert("HOME", home);
    e.insert("XDG_DATA_HOME", home + "/data");
    e.insert("XDG_CONFIG_HOME", home + "/config");
    e.insert("XDG_CACHE_HOME", home + "/cache");
    e.insert("ZEMBRA_ERROR_DSN", QString());
    e.insert("ZEMBRA_ANALYTICS_TOKEN", QString());
    e.insert("ZEMBRA_STORE_API", m_store->apiBase());
    e.insert("ZEMBRA_UPDATE_URL", m_updateUrl.isEmpty() ? m_store->baseUrl().toString() : m_updateUrl);
    e.remove("QT_QPA_PLATFORM");  // headless needs none
    return e;
  }
  QString dest() const { return m_home->filePath("Music"); }
  QString historyText() const {
    QFile f(m_home->filePath("data/Zembra/Zembra Downloader/downloader.json"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // Runs the program while this test's servers keep answering.
  Result run(const QStringList& args, const std::function<void(QProcess&)>& during = {}, int timeoutMs = 60000) {
    QProcess p;
    p.setProcessEnvironment(env());
    p.start(QStringLiteral(HOST_PROGRAM), args);
    if (during) during(p);
    Result r;
    if (!waitUntil([&] { return p.state() == QProcess::NotRunning; }, std::chrono::milliseconds(timeoutMs))) {
      p.kill();
      p.waitForFinished();
      qWarning("%s", p.readAllStandardError().constData());
      return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
  }

 private Q_SLOTS:
  void initTestCase() {
    const QString hires = m_fixtures.filePath("hires.flac");
    const QString cd = m_fixtures.filePath("cd.flac");
    const QString cover = m_fixtures.filePath("cover.jpg");
    QVERIFY(makeCover(cover));
    QVERIFY(makeFlac(hires, 96000, 24));
    QVERIFY(makeFlac(cd, 44100, 16));
    auto read = [](const QString& path) {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    m_hires = read(hires);
    m_cd = read(cd);
    m_cover = read(cover);
    m_store = std::make_unique<FakeStore>();
    m_files = std::make_unique<FileServer>();
    QVERIFY(m_files->start());
    addPurchase("full-purchase", 1, 3, m_hires);
    addPurchase("cd-purchase", 2, 2, m_cd);
    addPurchase("broken-purchase", 3, 2, m_cd);
    addPurchase("slow-purchase", 4, 3, m_hires);
    addPurchase("share-purchase", 5, 3, m_hires);
    addPurchase("again-purchase", 6, 3, m_cd);
    addPurchase("damaged-purchase", 7, 2, m_hires);
    // The store hands out a file whose audio is damaged in its middle.
    QByteArray damaged = m_hires;
    for (qsizetype i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i) damaged[i] = char(~damaged[i]);
    m_files->addFile("/files/7002.flac", damaged);
    addPurchase("json-purchase", 8, 2, m_cd, QStringLiteral("L'été \"live\" à 東京 $(id)"));
  }
  void init() {
    m_home = std::make_unique<QTemporaryDir>();
    m_files->clearRequests();
  }

  // The purchase becomes the expected folders and tagged files.
  void purchaseBecomesTaggedFiles() {
    const Result r = run({"--headless", "--format", "FLAC CD", "--dest", dest(), "zmb:full-purchase"});
    QCOMPARE(r.code, 0);
    const QString album = dest() + "/Orchestre de Chambre, Claire Dumont/Album 1";
    QCOMPARE(r.out, "finished\tAlbum 1\t" + album + "/\n");
    const QStringList tracks = filesUnder(dest(), "*.flac");
    QCOMPARE(tracks,
             (QStringList{album + "/1/1-Track 1.flac", album + "/1/2-Track 2.flac", album + "/1/3-Track 3.flac"}));
    for (int i = 0; i < tracks.size(); ++i) {
      const Probe p = ffprobe(tracks.at(i));
      QVERIFY(p.ok);
      QCOMPARE(p.codec, QStringLiteral("flac"));
      QCOMPARE(p.sampleRate, 44100);
      QCOMPARE(p.sampleFormat, QStringLiteral("s16"));
      QCOMPARE(p.tags.value("title"), QStringLiteral("Track %1").arg(i + 1));
      QCOMPARE(p.tags.value("album"), QStringLiteral("Album 1"));
      QCOMPARE(p.tags.value("track"), QString::number(i + 1));
      QVERIFY(p.hasCover);
    }
    QVERIFY(QFile::exists(album + "/cover.jpg"));
    QVERIFY(QFile::exists(album + "/1/folder.jpg"));
    QCOMPARE(filesUnder(album + "/goodies").size(), 1);
    QVERIFY(filesUnder(m_home->path(), "*.partial").isEmpty());
    QVERIFY(dirsNamed(dest(), "original").isEmpty());
    // Chosen on a first launch: the format is the stored default from now on.
    QVERIFY(historyText().contains("FLAC CD"));
  }

  // The whole purchase onto a network-share-like folder whose every write is
  // slowed and which refuses hard links and rename flags: downloaded,
  // converted or copied unchanged, tagged, and nothing left behind.
  void purchaseOntoSlowShare_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("sampleRate");
    QTest::newRow("copied unchanged") << "FLAC"
                                      << "flac"
                                      << "flac" << 96000;
    QTest::newRow("converted") << "MP3"
                               << "mp3"
                               << "mp3" << 48000;
  }

  void purchaseOntoSlowShare() {
    QFETCH(QString, format);
    QFETCH(QString, extension);
    QFETCH(QString, codec);
    QFETCH(int, sampleRate);
    SlowShare share({.writeDelayMs = 20, .linkErrno = QStringLiteral("EROFS")});
    ZD_MOUNT_SLOW_SHARE(share);
    const QString music = share.path() + "/Music";
    const Result r = run({"--headless", "--format", format, "--dest", music, "zmb:share-purchase"});
    QVERIFY2(r.code == 0, qPrintable(r.err.right(3000)));
    const QString album = music + "/Orchestre de Chambre, Claire Dumont/Album 5";
    QCOMPARE(r.out, "finished\tAlbum 5\t" + album + "/\n");
    const QStringList tracks = filesUnder(music, "*." + extension);
    QCOMPARE(tracks, (QStringList{album + "/1/1-Track 1." + extension, album + "/1/2-Track 2." + extension,
                                  album + "/1/3-Track 3." + extension}));
    for (int i = 0; i < tracks.size(); ++i) {
      const Probe p = ffprobe(tracks.at(i));
      QVERIFY2(p.ok, qPrintable(tracks.at(i)));
      QCOMPARE(p.codec, codec);
      QCOMPARE(p.sampleRate, sampleRate);
      QVERIFY2(qAbs(p.duration - 2.0) < 0.1, qPrintable(QString::number(p.duration)));
      QCOMPARE(p.tags.value("title"), QStringLiteral("Track %1").arg(i + 1));
      QCOMPARE(p.tags.value("album"), QStringLiteral("Album 5"));
      QVERIFY(p.tags.value("track").startsWith(QString::number(i + 1)));
      QVERIFY(p.hasCover);
    }
    QVERIFY(QFile::exists(album + "/cover.jpg"));
    QVERIFY(QFile::exists(album + "/1/folder.jpg"));
    QCOMPARE(filesUnder(album + "/goodies").size(), 1);
    // Everything reached the folder behind the share, and nothing else did:
    // no partial, temporary or hidden files, no "original" folder.
    QStringList expected{album + "/1/folder.jpg"};
    if (QFile::exists(album + "/cover.jpg")) expected << album + "/cover.jpg";
    expected << tracks << filesUnder(album + "/goodies");
    expected.sort();
    QCOMPARE(filesUnder(music), expected);
    QVERIFY(dirsNamed(music, "original").isEmpty());
    QCOMPARE(filesUnder(share.sourcePath()).size(), expected.size());
  }

  // An update server that accepts the connection and never answers (a
  // captive portal, a hung proxy), or stops after its headers, holds
  // nothing: the purchase is downloaded at once, long before the update
  // request's own time limit, and the run ends without waiting for it.
  void hungUpdateServerHoldsNothing_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("never answers") << int(HungServer::Mode::silent);
    QTest::newRow("stops after the headers") << int(HungServer::Mode::headersThenStall);
  }
  void hungUpdateServerHoldsNothing() {
    QFETCH(int, mode);
    HungServer update{HungServer::Mode(mode)};
    m_updateUrl = update.origin();
    const auto restore = qScopeGuard([this] { m_updateUrl.clear(); });
    const Result r = run({"--headless", "--format", "FLAC", "--dest", dest(), "zmb:cd-purchase"}, {}, 30000);
    QVERIFY2(r.code == 0, qPrintable(r.err.right(3000)));
    const QString album = dest() + "/Orchestre de Chambre, Claire Dumont/Album 2";
    QCOMPARE(r.out, "finished\tAlbum 2\t" + album + "/\n");
    QCOMPARE(filesUnder(dest(), "*.flac").size(), 2);
    QVERIFY(filesUnder(m_home->path(), "*.partial").isEmpty());
    QCOMPARE(update.connectionsSeen(), 1);
  }

  // Stored values that cannot be read are kept aside; the run starts with
  // defaults and an empty list, and still takes in the purchase.
  void damagedStoredValuesDoNotStopTheRun() {
    const QString folder = m_home->filePath("data/Zembra/Zembra Downloader");
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + "/downloader.json");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"settings\":\"{\\\"settingsVersion\\\":\\\"one\\\"}\",\"history\":\"[not json\"}");
    file.close();
    const Result r = run({"--headless", "--dest", dest(), "zmb:cd-purchase"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.startsWith("finished\tAlbum 2\t"));
    QVERIFY2(r.err.contains("SEVERE StartupService - Stored history could not be read"), qPrintable(r.err));
    QVERIFY(r.err.contains("Stored settings could not be read") || r.err.contains("Settings could not be read"));
    const QString stored = historyText();
    QVERIFY(stored.contains("history.damaged-"));
    QVERIFY(stored.contains("settings.damaged-"));
    QVERIFY(stored.contains("[not json"));
    QVERIFY(stored.contains("Album 2"));
  }

  // The same purchase a second time: what is already in the folder in that
  // format (recorded with its checksum, or found at its path and playing to
  // its end) is not downloaded again; what is missing or damaged is.
  void alreadyDownloaded_data() {
    QTest::addColumn<QString>("change");  // done between the two runs
    QTest::addColumn<bool>("redownload");
    QTest::addColumn<QStringList>("fetched");  // track ids downloaded by the second run
    QTest::newRow("same link again") << "" << false << QStringList{};
    QTest::newRow("asked for again") << "" << true << QStringList{"6001", "6002", "6003"};
    QTest::newRow("one file deleted") << "delete 2" << false << QStringList{"6002"};
    QTest::newRow("one file cut short") << "truncate 1" << false << QStringList{"6001"};
    QTest::newRow("bytes flipped, same size") << "flip 3" << false << QStringList{"6003"};
    QTest::newRow("placed by hand, not recorded") << "new profile" << false << QStringList{};
    QTest::newRow("placed by hand, one cut short") << "new profile, truncate 2" << false << QStringList{"6002"};
  }
  void alreadyDownloaded() {
    QFETCH(QString, change);
    QFETCH(bool, redownload);
    QFETCH(QStringList, fetched);
    QTemporaryDir music;
    const QString album = music.path() + "/Orchestre de Chambre, Claire Dumont/Album 6";
    auto track = [&](int n) { return album + QStringLiteral("/1/%1-Track %1.flac").arg(n); };
    const QStringList args{"--headless", "--format", "FLAC CD", "--dest", music.path(), "zmb:again-purchase"};
    const Result first = run(args);
    QVERIFY2(first.code == 0, qPrintable(first.err.right(3000)));
    QCOMPARE(filesUnder(music.path(), "*.flac"), (QStringList{track(1), track(2), track(3)}));

    const int n = change.right(1).toInt();
    if (change.startsWith("new profile")) m_home = std::make_unique<QTemporaryDir>();
    if (change.contains("delete")) QVERIFY(QFile::remove(track(n)));
    if (change.contains("truncate")) QVERIFY(QFile::resize(track(n), QFileInfo(track(n)).size() / 2));
    if (change.contains("flip")) {
      QFile f(track(n));
      QVERIFY(f.open(QIODevice::ReadWrite));
      QByteArray bytes = f.readAll();
      for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 8; ++i) bytes[i] = char(~bytes[i]);
      QVERIFY(f.seek(0) && f.write(bytes) == bytes.size());
    }
    m_files->clearRequests();

    QStringList second = args;
    if (redownload) second.insert(1, "--redownload");
    const Result r = run(second);
    QVERIFY2(r.code == 0, qPrintable(r.err.right(3000)));
    QStringList got;
    for (const auto& request : m_files->requests())
      if (request.method == "GET" && request.path.startsWith("/files/")) got << request.path.mid(7).chopped(5);
    got.sort();
    QCOMPARE(got, fetched);
    if (fetched.isEmpty()) {
      QVERIFY(r.out.isEmpty());
      QVERIFY2(r.err.contains("Already downloaded: Album 6"), qPrintable(r.err));
    } else {
      QCOMPARE(r.out, "finished\tAlbum 6\t" + album + "/\n");
    }
    // Every file plays, and the record holds each one as it is on the disk.
    const QStringList tracks = filesUnder(music.path(), "*.flac");
    QCOMPARE(tracks, (QStringList{track(1), track(2), track(3)}));
    const Json stored = parseJson(historyText().toUtf8());
    QVERIFY2(stored.contains("downloaded"), qPrintable(historyText().left(300)));
    const Json record = parseJson(stored["downloaded"].get<std::string>());
    QCOMPARE(record["files"].size(), std::size_t(3));
    for (const Json& entry : record["files"]) {
      const QString file = music.path() + "/" + QString::fromStdString(entry["path"].get<std::string>());
      QVERIFY2(tracks.contains(file), qPrintable(file));
      QVERIFY(ffprobe(file).ok);
      QCOMPARE(entry["format"].get<std::string>(), "FLAC CD");
      QCOMPARE(qint64(entry["size"].get<qint64>()), QFileInfo(file).size());
      const ProgramRun sum = runProgram("sha256sum", {file});
      QCOMPARE(QString::fromStdString(entry["sha256"].get<std::string>()),
               QString::fromLatin1(sum.standardOutput.left(64)));
    }
  }

  // A finished file that does not play to its end is removed and its track
  // ends in error, never finished; the other tracks finish.
  void fileThatDoesNotPlayEndsInError() {
    const Result r = run({"--headless", "--format", "FLAC", "--dest", dest(), "zmb:damaged-purchase"});
    QCOMPARE(r.code, 1);
    const QString album = dest() + "/Orchestre de Chambre, Claire Dumont/Album 7";
    QCOMPARE(r.out, "error\tAlbum 7\t" + album + "/\n");
    QVERIFY2(r.err.contains("does not play to its end and was removed"), qPrintable(r.err.right(3000)));
    // The album in error keeps its downloads for a retry; only the finished file is in the album's folder.
    QCOMPARE(filesUnder(album + "/1", "*.flac"), QStringList{album + "/1/1-Track 1.flac"});
    QVERIFY(ffprobe(album + "/1/1-Track 1.flac").ok);
    const Json record = parseJson(parseJson(historyText().toUtf8())["downloaded"].get<std::string>());
    QCOMPARE(record["files"].size(), std::size_t(1));
    QCOMPARE(record["files"][0]["track"].get<std::string>(), "7001");
  }

  void unknownPurchaseEndsWith3() {
    const Result r = run({"--headless", "--dest", dest(), "zmb:no-such-purchase"});
    QCOMPARE(r.code, 3);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.contains("The purchase could not be resolved"));
  }

  // A track that fails every time ends in error after its two automatic
  // retries, each with a refreshed address.
  void failingTrackEndsWith1() {
    m_files->setFaults("/files/3002.flac", FileFaults{.status = 500});
    const Result r = run({"--headless", "--dest", dest(), "zmb:broken-purchase"});
    m_files->setFaults("/files/3002.flac", {});
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.startsWith("error\tAlbum 3\t"));
    QCOMPARE(m_files->requests("GET", "/files/3002.flac").size(), 3);
    QCOMPARE(m_store->trackRequests().size(), 2);
    QVERIFY(!filesUnder(dest(), "1-Track 1.flac").isEmpty());
    QVERIFY(filesUnder(dest(), "2-Track 2.flac").isEmpty());
  }

  // --json: one JSON object per line on standard output and nothing else,
  // telling the album, its tracks, the store's wait (a 429 with
  // "Retry-After: 1" on a track), the progress and the album done with its
  // folder. --on-album-done runs the command once for the album, with its
  // folder, title and artist; a failing command is logged, not fatal.
  void jsonEventsAndAlbumDoneCommand() {
    const QString out = m_home->filePath("hook-args");
    const QString script = m_home->filePath("album done.sh");
    QVERIFY(!test::writeScript(script,
                               "out=\"$1\"; shift\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done >> \"$out\"\n"
                               "printf '%s\\0' \"$ZEMBRA_ALBUM_TITLE\" >> \"$out\"\nexit 7\n")
                 .isEmpty());
    FileFaults busy;
    busy.status = 429;
    busy.statusTimes = 1;
    busy.retryAfter = "1";
    m_files->setFaults("/files/8001.flac", busy);
    const QString command = "'" + script + "' '" + out + "'";
    const Result r = run({"--headless", "--json", "--on-album-done", command, "--dest", dest(), "zmb:json-purchase"});
    m_files->setFaults("/files/8001.flac", {});
    QCOMPARE(r.code, 0);

    QList<Json> events;
    for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts)) {
      try {
        events << parseJson(line);
      } catch (const DecodeError&) {
        QFAIL(qPrintable("not a JSON line: " + line));
      }
    }
    QStringList kinds;
    for (const Json& e : events) kinds << QString::fromStdString(e.at("event").get<std::string>());
    const auto first = [&](const char* kind) -> const Json& {
      static const Json none;
      for (const Json& e : events)
        if (e.at("event") == kind) return e;
      return none;
    };
    QVERIFY2(kinds.contains("albumAdded") && kinds.contains("trackState") && kinds.contains("progress") &&
                 kinds.contains("wait") && kinds.contains("albumDone") && kinds.contains("log"),
             qPrintable(kinds.join(' ')));
    QCOMPARE(kinds.last(), QStringLiteral("end"));
    QVERIFY(events.last().at("status") == 0);
    QVERIFY(kinds.indexOf("albumAdded") < kinds.indexOf("albumDone"));
    const QString title = QStringLiteral("L'été \"live\" à 東京 $(id)");
    QCOMPARE(QString::fromStdString(first("albumAdded").at("title").get<std::string>()), title);
    QVERIFY(first("albumAdded").at("tracks") == 2);
    QVERIFY(first("wait").at("seconds").get<int>() >= 1);
    const Json& done = first("albumDone");
    const QString folder = QString::fromStdString(done.at("folder").get<std::string>());
    QVERIFY(QDir(folder).exists());
    int finishedTracks = 0;
    for (const Json& e : events)
      if (e.at("event") == "trackState" && e.at("state") == "finished") ++finishedTracks;
    QCOMPARE(finishedTracks, 2);
    QCOMPARE(int(kinds.count("albumDone")), 1);

    // The command ran once, with the album's own texts, and its exit status 7 was logged.
    QFile args(out);
    QVERIFY(args.open(QIODevice::ReadOnly));
    const QList<QByteArray> received = args.readAll().split('\0');
    QCOMPARE(received.size(), 5);
    QCOMPARE(received.at(0), folder.toUtf8());
    QCOMPARE(received.at(1), title.toUtf8());
    QCOMPARE(received.at(2), QByteArray(done.at("artist").get<std::string>().c_str()));
    QCOMPARE(received.at(3), title.toUtf8());
    bool logged = false;
    for (const Json& e : events)
      logged = logged || (e.at("event") == "log" && e.at("level") == "WARNING" &&
                          QString::fromStdString(e.at("message").get<std::string>()).contains("exit status 7"));
    QVERIFY2(logged, qPrintable(r.out));
  }

  // Ctrl+C pauses and saves; a run killed while downloading leaves partial
  // files; the next start removes them and finishes everything from scratch.
  void interruptedAndKilledRunsFinishOnRestart() {
    const FileFaults slow{.dripBytes = 2048, .dripIntervalMs = 100};
    for (int i = 1; i <= 3; ++i) m_files->setFaults(QStringLiteral("/files/%1.flac").arg(4000 + i), slow);
    auto partials = [this] { return filesUnder(dest(), "*.partial"); };

    Result interrupted = run({"--headless", "--dest", dest(), "zmb:slow-purchase"}, [&](QProcess& p) {
      QVERIFY(waitUntil([&] { return !partials().isEmpty(); }, std::chrono::seconds(20)));
      ::kill(pid_t(p.processId()), SIGINT);
    });
    QCOMPARE(interrupted.code, 130);
    QVERIFY(historyText().contains("Album 4"));

    // The partial files of the first run are still there until the second
    // one starts: wait for its own downloads.
    m_files->clearRequests();
    auto downloading = [this] {
      for (const auto& request : m_files->requests())
        if (request.method == "GET" && request.path.startsWith("/files/")) return true;
      return false;
    };
    run({"--headless"}, [&](QProcess& p) {
      QVERIFY(waitUntil([&] { return downloading() && !partials().isEmpty(); }, std::chrono::seconds(20)));
      QTest::qWait(300);
      p.kill();
    });
    QVERIFY(!partials().isEmpty());

    for (int i = 1; i <= 3; ++i) m_files->setFaults(QStringLiteral("/files/%1.flac").arg(4000 + i), {});
    m_files->clearRequests();
    const Result last = run({"--headless"});
    QCOMPARE(last.code, 0);
    QVERIFY(last.out.startsWith("finished\tAlbum 4\t"));
    QCOMPARE(last.out.count('\n'), 1);
    QVERIFY(partials().isEmpty());
    // The partial files were removed at start, so nothing was resumed.
    for (const auto& request : m_files->requests())
      if (request.path.startsWith("/files/")) QVERIFY2(request.range.isEmpty(), qPrintable(request.path));
    QCOMPARE(filesUnder(dest(), "*.flac").size(), 3);
    for (const QString& f : filesUnder(dest(), "*.flac")) QVERIFY(ffprobe(f).ok);
  }
};

QTEST_GUILESS_MAIN(TestHeadlessPurchase)
#include "test_headless_purchase.moc"
