/*
 * Runs the start-up check on a real database service and key-value store in a temporary folder,
 * with fake download services recording what the check does to the list. A typical test stores a
 * history or settings value, runs startupCheck and compares the restored albums, the recorded
 * calls, the partial files on disk, the log and what the store holds afterwards. The objects are
 * built anew before each test and data row and taken down in reverse, because the start-up service
 * works through plain pointers to the others.
 */
#include "core/globals.h"
#include "core/key_value_store.h"
#include "model/local/history.h"
#include "model/store/token.h"
#include "services/database/database_service_impl.h"
#include "services/startup/startup_service_impl.h"

#include "coro_test.h"
#include "fake_download_services.h"
#include "log_capture.h"
#include "store_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;
using namespace zd::test;
namespace fx = zd::test::fixtures;

namespace {

// Builds an album with one track per given state: three states ask the fixture for three tracks,
// so tracks.at(i) exists for each i. The album itself is set to inprogress whatever the track
// states are; a test that needs another state sets it afterwards.
AlbumModelPtr album(int n, const std::optional<QString>& downloadFolder, QList<ProductState> trackStates) {
  const Token token = Token::fromJson(fx::tokenJson("t", 1, int(trackStates.size()), "https://f", n));
  auto a = AlbumModel::create(token.metadata.albums.first(), 1, "FLAC", "/m", token.metadata.albums.first().goodies,
                              token.purchase.first());
  for (int i = 0; i < trackStates.size(); ++i) {
    auto t = TrackModel::create(token.metadata.tracks.at(i), "A", "https://f/x", "tt", ".flac", "FLAC", a->genre,
                                a->releaseDate, token.purchase.first());
    t->currentState = trackStates.at(i);
    a->tracks.append(t);
  }
  a->downloadFolder = downloadFolder;
  a->currentState = ProductState::inprogress;
  return a;
}

// Must return void, since QVERIFY leaves the function with a plain return on failure. The parent
// folders come first because QFile does not create them when opening.
void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("x");
}

}  // namespace

class TestStartupService : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<KeyValueStore> store;
  std::unique_ptr<DatabaseServiceImpl> database;
  std::unique_ptr<FakeDownloadServices> download;
  std::unique_ptr<StartupServiceImpl> startup;
  Globals globals;

  void make() {
    DatabaseServiceImpl::Environment env;
    env.downloadsFolder = [this] { return dir->filePath("Downloads"); };
    env.systemLocale = [] { return QLocale(QStringLiteral("en_US")); };
    database = std::make_unique<DatabaseServiceImpl>(globals, nullptr, store.get(), env);
    download = std::make_unique<FakeDownloadServices>();
    startup = std::make_unique<StartupServiceImpl>(globals, database.get(), &download->lists, &download->queue,
                                                   &download->intake, store.get());
  }

 private Q_SLOTS:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    store = std::make_unique<KeyValueStore>("downloader", dir->path());
    store->load();
    // globals belongs to the test object, which lives across tests, so a token left by one test
    // would otherwise reach the next.
    globals.token.reset();
    make();
  }
  void cleanup() {
    // The start-up service goes first and the store last, so no object outlives one it holds a
    // pointer to.
    startup.reset();
    download.reset();
    database.reset();
    store.reset();
    globals.token.reset();
  }

  // The history comes back in order; partial files of the albums' own
  // download folders are gone; downloading tracks are pending when resetState runs.
  void restoresHistoryAndCleansUp() {
    // Three files show how far the clean-up goes: a partial file directly in album 1's folder, an
    // ordinary file, and a partial file in a subfolder.
    const QString folder = dir->filePath("work/a1");
    touch(folder + "/01.flac.partial");
    touch(folder + "/cover.jpg");
    touch(folder + "/sub/02.flac.partial");
    // Album 3 names the folder "missing" below this one, which does not exist; the partial file
    // sits in its parent and must survive.
    const QString other = dir->filePath("work/a3");
    touch(other + "/03.flac.partial");
    AlbumList history{album(1, folder, {ProductState::downloading, ProductState::finished, ProductState::error}),
                      album(2, std::nullopt, {ProductState::downloading}),
                      album(3, other + "/missing", {ProductState::pending}),
                      album(4, std::nullopt, {ProductState::finished})};
    // The folders above lie below this base; an album whose folder lies outside it would be left
    // out of the list.
    for (const auto& a : history) a->baseFolder = dir->filePath("work");
    // Saved while its files were queued or converting: restarted like an album in progress.
    history.at(2)->currentState = ProductState::pending;
    history.at(1)->currentState = ProductState::converting;
    history.at(3)->currentState = ProductState::finished;
    runTask(database->saveHistory(history));

    QVERIFY(runTask(startup->startupCheck()));

    QStringList titles;
    for (const auto& a : download->downloadList()) titles << a->title;
    QCOMPARE(titles, (QStringList{"Album 1", "Album 2", "Album 3", "Album 4"}));
    QVERIFY(!QFile::exists(folder + "/01.flac.partial"));
    QVERIFY(QFile::exists(folder + "/cover.jpg"));
    // Only the folder itself is searched, not its subfolders.
    QVERIFY(QFile::exists(folder + "/sub/02.flac.partial"));
    QVERIFY(QFile::exists(other + "/03.flac.partial"));
    // Album 2 has no download folder: left as it is.
    QCOMPARE(download->statesAtReset,
             (QList<ProductState>{ProductState::pending, ProductState::finished, ProductState::error,
                                  ProductState::downloading, ProductState::pending, ProductState::finished}));
    // Albums 2 and 3 were saved as converting and pending and have become inprogress, while the
    // finished album keeps its state.
    QCOMPARE(download->albumStatesAtReset, (QList<ProductState>{ProductState::inprogress, ProductState::inprogress,
                                                                ProductState::inprogress, ProductState::finished}));
    // The albums must be in the list before resetState runs, as it works on what the list holds,
    // and the counts are refreshed last. Comparing the whole list also rules out further recorded
    // calls.
    QCOMPARE(download->calls, (QStringList{"appendToDownloadList", "resetState", "refreshListCount"}));
  }

  // An album whose stored paths lead out of its base folder (a list edited
  // by hand) is left out: nothing is cleaned up on its paths, the other
  // albums load, and the list as it was stored is kept aside.
  void pathsOutsideTheBaseFolderAreRefused_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");  // "@" stands for the test's folder
    QTest::newRow("download folder elsewhere") << "downloadFolder"
                                               << "@/elsewhere";
    QTest::newRow("download folder through ..") << "downloadFolder"
                                                << "@/music/../elsewhere";
    // A download folder must lie strictly below the base; the base itself is refused, here written
    // with a trailing slash.
    QTest::newRow("download folder is the base") << "downloadFolder"
                                                 << "@/music/";
    // The text "music-old" starts with "music", so comparing bare prefixes would accept this path.
    QTest::newRow("a sibling sharing the prefix") << "downloadFolder"
                                                  << "@/music-old/A/original";
    QTest::newRow("output folder elsewhere") << "outputFolder"
                                             << "@/elsewhere";
    QTest::newRow("track folder elsewhere") << "trackDownloadFolder"
                                            << "@/elsewhere";
    // From music/A2/original the three steps up lead to A2, music and the test's folder, so the
    // name ends at elsewhere/01.flac, whose partial file exists.
    QTest::newRow("track file name climbing out") << "trackFilename"
                                                  << "../../../elsewhere/01.flac";
    QTest::newRow("relative base folder") << "baseFolder"
                                          << "music";
    // Resolves to music, the right folder, and is still refused: a base folder may not contain
    // "..".
    QTest::newRow("base folder with ..") << "baseFolder"
                                         << "@/music/A/..";
    QTest::newRow("no base folder") << "baseFolder"
                                    << "";
  }
  void pathsOutsideTheBaseFolderAreRefused() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    value.replace("@", dir->path());
    const QString base = dir->filePath("music");
    const QString elsewhere = dir->filePath("elsewhere");
    touch(elsewhere + "/01.flac.partial");
    touch(dir->filePath("music-old/A/original/02.flac.partial"));
    AlbumList history;
    // All three albums start out valid, each with its own folder and a partial file in it, so
    // whatever differs for album 2 comes from the one field changed below.
    for (int n = 1; n <= 3; ++n) {
      auto a = album(n, base + QStringLiteral("/A%1/original").arg(n), {ProductState::downloading});
      a->baseFolder = base;
      a->outputFolder = base + QStringLiteral("/A%1").arg(n);
      a->tracks.first()->downloadFolder = a->downloadFolder;
      a->tracks.first()->outputFolder = a->outputFolder;
      a->tracks.first()->downloadFilename = QStringLiteral("01.flac");
      touch(*a->downloadFolder + "/01.flac.partial");
      history << a;
    }
    const auto& bad = history.at(1);
    if (field == "downloadFolder") bad->downloadFolder = value;
    if (field == "outputFolder") bad->outputFolder = value;
    if (field == "trackDownloadFolder") bad->tracks.first()->downloadFolder = value;
    if (field == "trackFilename") bad->tracks.first()->downloadFilename = value;
    if (field == "baseFolder") bad->baseFolder = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    runTask(database->saveHistory(history));
    // Read before the check runs, because the check writes the shortened list over it.
    const QString stored = *store->read("history");

    LogCapture logs;
    QVERIFY(runTask(startup->startupCheck()));
    QStringList titles;
    for (const auto& a : download->downloadList()) titles << a->title;
    QCOMPARE(titles, (QStringList{"Album 1", "Album 3"}));
    const auto refused = logs.withMessage("The stored album \"Album 2\" was left out of the download list");
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().level, Level::severe);
    // Nothing outside was touched; the accepted albums were cleaned up.
    QVERIFY(QFile::exists(elsewhere + "/01.flac.partial"));
    QVERIFY(QFile::exists(dir->filePath("music-old/A/original/02.flac.partial")));
    QVERIFY(!QFile::exists(base + "/A1/original/01.flac.partial"));
    QVERIFY(!QFile::exists(base + "/A3/original/01.flac.partial"));
    // The stored list now holds the accepted albums; the list as it was is kept.
    QStringList aside;
    for (const QString& k : store->keys())
      if (k.startsWith("history.damaged-")) aside << k;
    QCOMPARE(aside.size(), 1);
    QCOMPARE(store->read(aside.first()), stored);
    QStringList storedTitles;
    for (const auto& a : runTask(database->getHistory())) storedTitles << a->title;
    QCOMPARE(storedTitles, (QStringList{"Album 1", "Album 3"}));
  }

  // With no albums neither the list nor resetState is touched, but the settings are loaded all the
  // same.
  void emptyHistoryTouchesNothing() {
    QVERIFY(runTask(startup->startupCheck()));
    QVERIFY(download->calls.isEmpty());
    QVERIFY(database->appSettings().isLoaded());
  }

  // A stored value that cannot be read is kept aside; the start goes on with
  // an empty list or the default settings.
  void damagedValuesDoNotStopTheStart_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::newRow("history not json") << "history"
                                      << "{\"albums\":";
    // Unescaped, albums is a text holding an array of texts, and its one entry is the album
    // {"id":1}. Each layer is valid JSON, so it is decoding the album itself that fails.
    QTest::newRow("history album unreadable") << "history"
                                              << "{\"albums\":\"[\\\"{\\\\\\\"id\\\\\\\":1}\\\"]\"}";
    QTest::newRow("settings not json") << "settings"
                                       << "settings?";
    QTest::newRow("settings wrong kind") << "settings"
                                         << "{\"settingsVersion\":1,\"simultaneousDownload\":\"2\"}";
  }
  void damagedValuesDoNotStopTheStart() {
    QFETCH(QString, key);
    QFETCH(QString, stored);
    store->write(key, stored);
    LogCapture logs;
    runTask(database->onInit());  // as at start: may leave the settings unloaded
    QVERIFY(runTask(startup->startupCheck()));

    QVERIFY(download->downloadList().isEmpty());
    QVERIFY(database->appSettings().isLoaded());
    QCOMPARE(database->appSettings().record().defaultAudioFormat, QStringLiteral("FLAC"));
    QVERIFY(
        !logs.withMessage(key == "history" ? "Stored history could not be read" : "Stored settings could not be read")
             .isEmpty());
    QCOMPARE(logs.atLevel(Level::severe).isEmpty(), false);
    QStringList aside;
    for (const QString& k : store->keys())
      if (k.startsWith(key + ".damaged-")) aside << k;
    QCOMPARE(aside.size(), 1);
    QCOMPARE(store->read(aside.first()), stored);
    // The two keys end differently: default settings are written back under the same key, whereas
    // a damaged history leaves its key unset.
    if (key == "settings") {
      // A complete record replaces it.
      QVERIFY(store->read("settings"));
      QVERIFY(store->read("settings") != stored);
    } else {
      QVERIFY(!store->read("history"));
    }
  }

  // A token carried over in the settings is resolved after the history is
  // restored, and does not stay in the stored settings.
  void resolvesTheLaunchToken() {
    // A restored album puts a call before the intake, so the order of the two can be checked
    // below.
    runTask(database->saveHistory({album(1, std::nullopt, {ProductState::finished})}));
    globals.token = QStringLiteral("tok-123");  // from the launch argument
    runTask(database->getSettings());           // copies it into lastToken
    // Cleared so that the token can come only from the settings.
    globals.token.reset();
    QCOMPARE(database->appSettings().record().lastToken, QStringLiteral("tok-123"));
    QVERIFY(runTask(startup->startupCheck()));
    QCOMPARE(download->calls.last(), QStringLiteral("updateOrderProducts tok-123"));
    QCOMPARE(download->calls.first(), QStringLiteral("appendToDownloadList"));
    QVERIFY(!globals.token);
    QVERIFY(!database->appSettings().record().lastToken);
    // A missing key and a null both count as removed; the || keeps the lookup from running on a
    // missing key.
    QVERIFY(!parseJson(*store->read("settings")).contains("lastToken") ||
            parseJson(*store->read("settings"))["lastToken"].is_null());
  }

  void unexpectedFailureAnswersFalse() {
    // An empty history would make no resetState call, so one album is needed to reach the failure.
    runTask(database->saveHistory({album(1, std::nullopt, {ProductState::idle})}));
    download->failResetState = true;
    LogCapture logs;
    // The exception from resetState is turned into a false answer and one log record instead of
    // reaching the caller.
    QVERIFY(!runTask(startup->startupCheck()));
    QCOMPARE(logs.withMessage("Start-up check failed").size(), 1);
  }

  void deletePartialFilesIgnoresMissingFolder() {
    LogCapture logs;
    runTask(startup->deletePartialFiles(dir->filePath("nowhere")));
    QVERIFY(logs.atLevel(Level::severe).isEmpty());
  }
};

// The .moc include below is needed because a Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestStartupService)
#include "test_startup_service.moc"
