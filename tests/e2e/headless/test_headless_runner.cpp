/*
 * Runs HeadlessRunner inside the test process, on a real key-value store and database service in a
 * temporary folder but with fake download services, so no album is fetched. A test sets
 * LaunchOptions, the global token and the optional hooks, then calls run(), which builds a new
 * registry, lets the hook prepare the fake, starts the runner and hands back its exit status. What
 * happened is then read from the fake's lists and call log, the stored values and the two captured
 * outputs. Hooks and flags take effect only when set before run(), and init() and cleanup() renew
 * the shared state around each test.
 */
#include "core/app_objects.h"
#include "core/globals.h"
#include "core/key_value_store.h"
#include "core/registry.h"
#include "headless/headless_runner.h"
#include "model/store/token.h"
#include "services/database/database_service_impl.h"
#include "services/startup/startup_service_impl.h"

#include "coro_test.h"
#include "fake_download_services.h"
#include "fake_plugins.h"
#include "store_fixtures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace zd;
using namespace zd::test;
namespace fx = zd::test::fixtures;

namespace {

// The base folder "/m" and format "FLAC" are starting values that a run is expected to replace
// from its options. The state is put on the tracks and on the album alike, so a test that needs a
// mix changes single tracks afterwards.
AlbumModelPtr album(int n, int tracks, ProductState state = ProductState::idle) {
  const Token token = Token::fromJson(fx::tokenJson("t", 1, tracks, "https://f", n));
  auto a = AlbumModel::create(token.metadata.albums.first(), 1, "FLAC", "/m", token.metadata.albums.first().goodies,
                              token.purchase.first());
  for (int i = 0; i < tracks; ++i) {
    auto t = TrackModel::create(token.metadata.tracks.at(i), "A", "https://f/x", "tt", ".flac", "FLAC", a->genre,
                                a->releaseDate, token.purchase.first());
    t->currentState = state;
    a->tracks.append(t);
  }
  a->currentState = state;
  return a;
}

// Stands in for a whole download pass. The output folder matters because the runner prints it as
// the third field: "Album 1" gives "/music/Album 1".
void finishAll(FakeDownloadServices& d) {
  for (const AlbumModelPtr& a : d.downloadList()) {
    for (const TrackModelPtr& t : a->tracks) t->currentState = ProductState::finished;
    a->currentState = ProductState::finished;
    a->outputFolder = QStringLiteral("/music/") + a->title;
  }
}

// Makes the startup check fail without damaging any real data, for the run that must end with 69.
class FalseStartup : public StartupService {
 public:
  QCoro::Task<bool> startupCheck() override { co_return false; }
  QCoro::Task<> deletePartialFiles(QString) override { co_return; }
};

// Reads back what the runner wrote to its "standard output".
struct Capture {
  FILE* file = std::tmpfile();
  ~Capture() { std::fclose(file); }
  // The runner writes through this same FILE, so its buffer is flushed and the position moved to
  // the start before reading.
  QString text() {
    std::fflush(file);
    std::rewind(file);
    // Bytes are gathered first and decoded once, because a UTF-8 character may be split between
    // two 4096-byte reads.
    QByteArray all;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) all.append(buffer, qsizetype(n));
    return QString::fromUtf8(all);
  }
};

}  // namespace

class TestHeadlessRunner : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<KeyValueStore> store;
  // Holds the address of globals, and its factories hold the raw store pointer, so it has to go
  // before the store does.
  std::unique_ptr<Registry> registry;
  std::unique_ptr<FakeDownloadServices> fakes;
  // Not owned: points into fakes, and stays usable after run() returns so that tests can look at
  // the calls and lists.
  FakeDownloadServices* download = nullptr;
  std::unique_ptr<PluginGuard<FakeFolderPaths>> paths;
  std::unique_ptr<Capture> out;
  std::unique_ptr<Capture> err;
  // Read by makeRegistry(), so it has to be set before run().
  bool failingStartup = false;
  Globals globals;

  void makeRegistry() {
    registry = std::make_unique<Registry>();
    registry->putInstance<Globals>(&globals);
    registerAppObjects(*registry);
    KeyValueStore* kv = store.get();
    QString downloads = dir->filePath("Downloads");
    // The captures are copies, so the factory does not depend on this function's locals still
    // existing when it is called. Fixed folder and locale keep the defaults the same on any
    // machine.
    registry->lazyPut<DatabaseService>([kv, downloads](Registry& r) {
      DatabaseServiceImpl::Environment env;
      env.downloadsFolder = [downloads] { return downloads; };
      env.systemLocale = [] { return QLocale(QStringLiteral("en_US")); };
      return std::make_unique<DatabaseServiceImpl>(r.find<Globals>(), nullptr, kv, env);
    });
    fakes = std::make_unique<FakeDownloadServices>();
    download = fakes.get();
    download->registerIn(*registry);
    if (failingStartup) {
      registry->lazyPut<StartupService>([](Registry&) { return std::make_unique<FalseStartup>(); });
    } else {
      // The real startup service gets the same store as the database service, which is how history
      // or settings written by a test beforehand reach the run.
      registry->lazyPut<StartupService>([kv](Registry& r) {
        return std::make_unique<StartupServiceImpl>(r.find<Globals>(), &r.find<DatabaseService>(),
                                                    &r.find<DownloadListsService>(), &r.find<DownloadQueueService>(),
                                                    &r.find<PurchaseIntakeService>(), kv);
      });
    }
  }

  // Returns the exit status, or -1 when the runner does not finish within 20 seconds. The runner
  // is a local, so the pointer given through runnerOut is valid only until this returns.
  int run(LaunchOptions options, HeadlessRunner** runnerOut = nullptr) {
    makeRegistry();
    if (script) script(*download);
    HeadlessRunner runner(*registry, std::move(options), out->file, err->file);
    if (runnerOut) *runnerOut = &runner;
    // Connected before start(), since the runner may finish inside it.
    QSignalSpy finished(&runner, &HeadlessRunner::finished);
    runner.start();
    if (onStarted) onStarted(runner);
    // The count is checked first because wait() only notices a new signal: after an early finish
    // it would sit out the full time and report -1.
    if (finished.isEmpty() && !finished.wait(20000)) return -1;
    return finished.first().first().toInt();
  }

  // Called before the runner is constructed, so a script that needs the runner must look it up
  // later, from within a callback.
  std::function<void(FakeDownloadServices&)> script;
  std::function<void(HeadlessRunner&)> onStarted;
  // Kept as a member so that its count can still be read once run() has destroyed the runner.
  std::unique_ptr<QSignalSpy> settledSpy;
  // Stays -1 if the retry callback never ran, so comparing it with 0 also proves that the callback
  // was reached.
  int settledBeforeRetry = -1;

 private Q_SLOTS:
  // A loopback address keeps update requests on this machine.
  void initTestCase() { qputenv("ZEMBRA_UPDATE_URL", "http://127.0.0.1:9"); }
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    store = std::make_unique<KeyValueStore>("downloader", dir->path());
    store->load();
    paths = std::make_unique<PluginGuard<FakeFolderPaths>>(std::make_shared<FakeFolderPaths>(dir->path()));
    globals.token.reset();
    failingStartup = false;
    // Old hooks may hold references to locals of the previous test, such as its runner pointer,
    // and must not be called again.
    script = {};
    onStarted = {};
    settledSpy.reset();
    out = std::make_unique<Capture>();
    err = std::make_unique<Capture>();
  }
  // Users go before what they use: the registry with its services first, then the fakes and folder
  // paths, then the store.
  void cleanup() {
    registry.reset();
    download = nullptr;
    fakes.reset();
    paths.reset();
    store.reset();
    globals.token.reset();
  }

  void failedStartupEndsWith69() {
    failingStartup = true;
    QCOMPARE(run({}), 69);
  }

  void unresolvedPurchaseEndsWith3() {
    LaunchOptions o;
    o.headless = true;
    o.link = QStringLiteral("zmb:nothing-here");
    globals.token = QStringLiteral("nothing-here");
    QCOMPARE(run(o), 3);
    // filter() matches parts of entries, while contains() on the next line compares whole ones;
    // the log may carry arguments, as in "updateConcurrentDl 4".
    QCOMPARE(download->calls.filter("updateOrderProducts").size(), 1);
    QVERIFY(!download->calls.contains("downloadProducts"));
  }

  // The options act like the awaiting screen: a first format ever chosen
  // becomes the default and goes to every album; the folder goes to every album.
  void optionsActLikeTheAwaitingScreen_data() {
    QTest::addColumn<bool>("firstLaunch");
    QTest::addColumn<QString>("format");  // empty: no --format
    QTest::addColumn<QString>("albumFormat");
    QTest::addColumn<QString>("storedDefault");
    QTest::newRow("first launch with format") << true << "MP3"
                                              << "MP3"
                                              << "MP3";
    QTest::newRow("first launch without format") << true << ""
                                                 << "FLAC"
                                                 << "FLAC";
    // A format given on a later launch is for this run's albums only: they get AAC while the
    // stored default stays FLAC.
    QTest::newRow("later launch with format") << false << "AAC"
                                              << "AAC"
                                              << "FLAC";
  }
  void optionsActLikeTheAwaitingScreen() {
    QFETCH(bool, firstLaunch);
    QFETCH(QString, format);
    QFETCH(QString, albumFormat);
    QFETCH(QString, storedDefault);
    if (!firstLaunch) {
      store->write("settings", "{\"settingsVersion\":1,\"isFirstLaunch\":false,\"defaultAudioFormat\":\"FLAC\"}");
    }
    LaunchOptions o;
    o.headless = true;
    o.link = QStringLiteral("zmb:two-albums");
    if (!format.isEmpty()) o.format = format;
    o.dest = dir->filePath("Music");
    o.parallel = 4;
    globals.token = QStringLiteral("two-albums");
    script = [](FakeDownloadServices& d) {
      d.onIntake = [](const QString&) { return AlbumList{album(1, 2), album(2, 3)}; };
      d.onDownloadProducts = finishAll;
    };
    QCOMPARE(run(o), 0);

    QCOMPARE(download->downloadList().size(), 2);
    QVERIFY(download->awaitingList().isEmpty());
    for (const AlbumModelPtr& a : download->downloadList()) {
      QCOMPARE(a->baseFolder, dir->filePath("Music"));
      QCOMPARE(a->format, albumFormat);
      for (const TrackModelPtr& t : a->tracks) QCOMPARE(t->selectedFormat, albumFormat);
    }
    const Json settings = parseJson(*store->read("settings"));
    QCOMPARE(QString::fromStdString(settings["defaultAudioFormat"].get<std::string>()), storedDefault);
    // Only the first launch without a format stays a first launch: true && true. With MP3 it is
    // true && false, so the flag has been cleared.
    QCOMPARE(settings["isFirstLaunch"].get<bool>(), firstLaunch && format.isEmpty());
    // Saved before the downloads start; the limit is set for this run only.
    const QStringList& calls = download->calls;
    QVERIFY(calls.indexOf("saveHistory") < calls.indexOf("downloadProducts"));
    QVERIFY(calls.indexOf("updateConcurrentDl 4") < calls.indexOf("downloadProducts"));
    QCOMPARE(out->text(), QStringLiteral("finished\tAlbum 1\t/music/Album 1\nfinished\tAlbum 2\t/music/Album 2\n"));
  }

  void unwritableFolderIsAUsageError() {
    // A plain file in the place of a parent folder makes "file/sub" impossible to create whatever
    // the user's rights, which permission bits would not do for root.
    QFile blocker(dir->filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    LaunchOptions o;
    o.headless = true;
    o.link = QStringLiteral("zmb:x");
    o.dest = dir->filePath("file/sub");
    globals.token = QStringLiteral("x");
    script = [](FakeDownloadServices& d) { d.onIntake = [](const QString&) { return AlbumList{album(1, 1)}; }; };
    QCOMPARE(run(o), 2);
    QVERIFY(download->downloadList().isEmpty());
    // The refused folder leaves the album awaiting instead of moving it to the downloads.
    QCOMPARE(download->awaitingList().size(), 1);
  }

  // The history's startable albums run too; a finished one is not reported.
  void historyAlbumsRunWithoutALink() {
    AlbumList history{album(1, 1, ProductState::finished), album(2, 2, ProductState::error)};
    // A separate service instance writes the history into the shared store, as an earlier run
    // would have left it.
    DatabaseServiceImpl db(globals, nullptr, store.get());
    runTask(db.saveHistory(history));
    script = [](FakeDownloadServices& d) {
      d.onDownloadProducts = [](FakeDownloadServices& d) {
        // Index 1 is Album 2: the finished Album 1 stays in the list ahead of it, yet gets no
        // result line. One finished and one failed track leave Album 2 in error, hence status 1,
        // and "-" stands where no folder is set.
        AlbumModelPtr a = d.downloadList().at(1);
        a->tracks.at(0)->currentState = ProductState::finished;
        a->tracks.at(1)->currentState = ProductState::error;
      };
    };
    QCOMPARE(run({}), 1);
    QCOMPARE(out->text(), QStringLiteral("error\tAlbum 2\t-\n"));
  }

  // A track between its failure and its automatic retry keeps the run going.
  // The service may tell that its work changed several times in a row before
  // the run gets to look: the run ends once, on the latest state.
  void waitsForTheAutomaticRetry() {
    LaunchOptions o;
    o.headless = true;
    o.link = QStringLiteral("zmb:x");
    globals.token = QStringLiteral("x");
    script = [this](FakeDownloadServices& d) {
      d.onIntake = [](const QString&) { return AlbumList{album(1, 1)}; };
      d.onDownloadProducts = [this](FakeDownloadServices& d) {
        AlbumModelPtr a = d.downloadList().first();
        a->currentState = ProductState::error;
        a->tracks.first()->currentState = ProductState::error;
        d.retries = 1;
        // The run has seen the failed track when downloadProducts returns; the retry comes after.
        QTimer::singleShot(0, &d.queue, [this, a, &d]() {
          // Taken before anything changes: 0 here shows that the run did not settle while a retry
          // was still pending.
          settledBeforeRetry = settledSpy->count();
          d.retries = 0;
          finishAllOf(a);
          // Three signals in one go must still lead to a single settled, which the count of 1
          // below checks.
          Q_EMIT d.queue.activeWorkChanged();
          Q_EMIT d.queue.activeWorkChanged();
          Q_EMIT d.queue.activeWorkChanged();
        });
      };
    };
    onStarted = [this](HeadlessRunner& r) { settledSpy = std::make_unique<QSignalSpy>(&r, &HeadlessRunner::settled); };
    settledBeforeRetry = -1;
    QCOMPARE(run(o), 0);
    QCOMPARE(settledBeforeRetry, 0);
    QCOMPARE(settledSpy->count(), 1);
    QVERIFY(out->text().startsWith("finished\tAlbum 1"));
  }

  void interruptPausesSavesAndEndsWith130() {
    LaunchOptions o;
    o.headless = true;
    o.link = QStringLiteral("zmb:x");
    globals.token = QStringLiteral("x");
    HeadlessRunner* runner = nullptr;
    // Captured by reference because run() fills the pointer only after calling this script; a copy
    // would stay null.
    script = [&runner](FakeDownloadServices& d) {
      d.onIntake = [](const QString&) { return AlbumList{album(1, 3)}; };
      d.onDownloadProducts = [&runner](FakeDownloadServices& d) {
        for (const TrackModelPtr& t : d.downloadList().first()->tracks) t->currentState = ProductState::downloading;
        // Ctrl+C while the tracks download.
        QTimer::singleShot(0, runner, [runner]() { runner->interrupt(); });
      };
    };
    // The runner is known before it starts: the purchase may reach the queue
    // within start() itself.
    QCOMPARE(run(o, &runner), 130);
    const QStringList& calls = download->calls;
    QVERIFY(calls.indexOf("pauseAllDownloads") > calls.indexOf("downloadProducts"));
    // Saving has to come last, so that the stored history holds the paused state.
    QCOMPARE(calls.last(), QStringLiteral("saveHistory"));
    QVERIFY(download->paused);
  }

  // A title is the store's to choose: on standard output it stays one field
  // of one line, and neither output gets its terminal codes.
  void resultLinesKeepTheirShape() {
    LaunchOptions o;
    o.headless = true;
    o.link = QStringLiteral("zmb:x");
    globals.token = QStringLiteral("x");
    // Mixes terminal sequences, a backslash, a tab and a line break followed by a forged result
    // line.
    const QString hostile = QStringLiteral("Evil\x1b]0;owned\x07\x1b[2J\\x\ty\nfinished\tFake\t/etc/");
    script = [hostile](FakeDownloadServices& d) {
      d.onIntake = [hostile](const QString&) {
        AlbumModelPtr a = album(1, 1);
        a->title = hostile;
        a->tracks.first()->trackTitle = hostile;
        return AlbumList{a, album(2, 1)};
      };
      d.onDownloadProducts = [](FakeDownloadServices& d) {
        finishAll(d);
        // Set after finishAll(), which would overwrite it.
        d.downloadList().first()->outputFolder = QStringLiteral("/music/a\tb\nc");
      };
    };
    QCOMPARE(run(o), 0);
    // ESC and BEL become U+FFFD, the backslash is doubled, and tab and line break turn into the
    // two characters \t and \n. The forged line thus stays inside the title field, and two albums
    // give exactly two lines of three fields.
    QCOMPARE(out->text(),
             QStringLiteral("finished\tEvil\uFFFD]0;owned\uFFFD\uFFFD[2J\\\\x\\ty\\nfinished\\tFake\\t/etc/"
                            "\t/music/a\\tb\\nc\n"
                            "finished\tAlbum 2\t/music/Album 2\n"));
    const QString progress = err->text();
    QVERIFY2(progress.contains(QStringLiteral("Evil\uFFFD]0;owned")), qPrintable(progress));
    QVERIFY2(!progress.contains(QChar(0x1b)) && !progress.contains(QChar(0x07)) && !progress.contains(QChar('\t')),
             qPrintable(progress));
  }

 public:
  // Public and not a slot, so Qt Test does not run it as a test. Unlike finishAll() it sets no
  // output folder, which is why its caller checks only the start of the line.
  static void finishAllOf(const AlbumModelPtr& a) {
    for (const TrackModelPtr& t : a->tracks) t->currentState = ProductState::finished;
    a->currentState = ProductState::finished;
  }
};

// The guiless main still supplies the event loop that the zero timers and the wait in run() depend
// on.
QTEST_GUILESS_MAIN(TestHeadlessRunner)
#include "test_headless_runner.moc"
