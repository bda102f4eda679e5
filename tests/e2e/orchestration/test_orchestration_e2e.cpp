// Whole purchases in-process: the fake store answers the purchase, a file
// server on 127.0.0.1 serves audio, covers and booklets over real HTTP, ffmpeg
// converts and the tagger tags; ffprobe reads the results back.

#include "audio_fixtures.h"
#include "common/qt_plugins.h"
#include "core/async.h"
#include "core/error_reporting/error_reporter.h"
#include "fake_store.h"
#include "file_server.h"
#include "log_capture.h"
#include "orchestration_harness.h"
#include "services/download/queue_admission.h"
#include "store_fixtures.h"

#include <QAbstractItemModelTester>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace zd;
using namespace zd::test;
namespace fx = zd::test::fixtures;
using namespace std::chrono_literals;

namespace {

using PS = ProductState;

// A file that cannot be opened reads as an empty array, the same as an empty file, so a comparison
// with a non-empty fixture fails without a separate existence check.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below the folder, relative to it.
QStringList filesBelow(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
  // The directory iterator promises no order, so the list is sorted to compare directly with a
  // literal one. The sort is on whole relative paths, which puts "Album 1/1/folder.jpg" before
  // "Album 1/cover.jpg".
  out.sort();
  return out;
}

// Sets the format on the album and on each of its tracks. Call it after intake() has made the
// models and before addToQueue(), as the tests below do.
void chooseFormat(const AlbumModelPtr& album, const QString& format) {
  album->selectedFormat = album->format = format;
  for (const auto& t : album->tracks) t->selectedFormat = format;
}

}  // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so servers, lists
// and queue start fresh every time. Only the media made in initTestCase() is shared between tests.
class TestOrchestrationE2e : public QObject {
  Q_OBJECT

  QTemporaryDir m_fixtures;
  // Contents of the generated media, made once and handed to the file server from memory. The
  // tests also compare downloaded files and byte counts with them, so treat them as read-only
  // after initTestCase().
  QByteArray m_hiResFlac, m_cdFlac, m_alac, m_cover, m_booklet;
  std::unique_ptr<FileServer> m_files;
  std::unique_ptr<FakeStore> m_store;
  std::unique_ptr<OrchestrationHarness> h;

  // These accessors dereference the harness, so they are valid only between init() and cleanup().
  DownloadListsService& downloadLists() { return *h->lists; }
  DownloadQueueServiceImpl& downloadQueue() { return *h->queue; }
  ListEditingService& listEditing() { return *h->editing; }
  PurchaseIntakeServiceImpl& purchaseIntake() { return *h->intake; }
  LibraryServiceImpl& library() { return *h->library; }
  TrackPipelineService& pipeline() { return *h->pipeline; }
  ExtrasService& extras() { return *h->extras; }

  // One purchase token: albums of two tracks whose files, covers and booklets
  // are on the file server.
  Json purchase(const QString& token, int albums, qint64 firstAlbum = 1) {
    // The builder is given the file server's base address for its links. Cover and booklet
    // addresses are then overwritten per album id, so each album has its own paths and a fault set
    // on one leaves the others alone. A different firstAlbum keeps the ids of two purchases in one
    // test apart.
    Json t = fx::tokenJson(token, albums, 2, m_files->url(QString()), firstAlbum);
    for (auto& album : t["metadata"]["albums"]) {
      const QString id = QString::fromStdString(album["id"].get<std::string>());
      album["image"]["large"] = m_files->url("/covers/" + id + "_600.jpg").toStdString();
      album["image"]["original"] = m_files->url("/covers/" + id + "_org.jpg").toStdString();
      album["goodies"][0]["url"] = m_files->url("/goodies/" + id + ".pdf").toStdString();
      m_files->addFile("/covers/" + id + "_600.jpg", m_cover);
      m_files->addFile("/covers/" + id + "_org.jpg", m_cover);
      m_files->addFile("/goodies/" + id + ".pdf", m_booklet);
    }
    for (const auto& audio : t["audios"]) {
      const QString url = QString::fromStdString(audio["url"].get<std::string>());
      // Files are registered by path alone, so scheme, host and port are cut off the audio
      // address. Every track gets the hi-res FLAC unless a test registers something else.
      m_files->addFile(QUrl(url).path(), m_hiResFlac);
    }
    // The token is registered here already, so a test that edits the returned JSON has to call
    // addToken() again with the same token for the store to see the edit.
    m_store->addToken(token, t);
    return t;
  }

  AlbumList intake(const QString& token) {
    // The list length before the intake marks where new albums begin. With one album already
    // waiting, mid(1) returns only what this call appended, so taking in the same token twice
    // gives two separate results.
    const qsizetype before = downloadLists().awaitingList().size();
    runTask(purchaseIntake().updateOrderProducts(token));
    return downloadLists().awaitingList().mid(before);
  }

  // "Add to queue" into the music folder.
  void addToQueue() { QVERIFY(runTask(QueueAdmission(h->registry).addToQueue(h->music()))); }

  // Polls until every album in the download list is finished and the queue is idle. An album that
  // ends in error keeps this false until the timeout, so tests that expect an error wait with
  // their own condition.
  bool allFinished(std::chrono::milliseconds timeout = 30s) {
    return waitUntil(
        [&] {
          for (const auto& a : downloadLists().downloadList())
            if (a->currentState != PS::finished) return false;
          // Extras may still be on their way when an album is finished.
          return downloadLists().inProgressCount() == 0 && !downloadQueue().hasActiveWork();
        },
        timeout);
  }

 private slots:
  // Makes the media once for the whole run, because each file costs an external ffmpeg call. The
  // hi-res source is 96 kHz at 24 bits and the CD one 44.1 kHz at 16 bits, so a conversion to CD
  // quality has something visible to change.
  void initTestCase() {
    QVERIFY(m_fixtures.isValid());
    const QString dir = m_fixtures.path();
    QVERIFY(makeCover(dir + "/cover.jpg"));
    QVERIFY(makeFlac(dir + "/hires.flac", 96000, 24));
    QVERIFY(makeFlac(dir + "/cd.flac", 44100, 16));
    // The ALAC file is encoded from the CD-quality FLAC and uses the .m4a extension, which the AAC
    // output has too. A test can therefore tell whether a conversion ran only from the codec, not
    // from the name.
    QVERIFY(ffmpeg({"-i", dir + "/cd.flac", "-c:a", "alac", dir + "/cd.m4a"}));
    m_hiResFlac = readAll(dir + "/hires.flac");
    m_cdFlac = readAll(dir + "/cd.flac");
    m_alac = readAll(dir + "/cd.m4a");
    m_cover = readAll(dir + "/cover.jpg");
    m_booklet = "%PDF-1.4\n% booklet\n" + QByteArray(4000, 'b');
    // The runner is registered for the whole process, not per test, and stays until
    // cleanupTestCase() clears the registry.
    platform::PluginRegistry::instance().registerPlugin(std::make_shared<host::QtFfmpegRunner>());
  }
  void cleanupTestCase() { platform::PluginRegistry::instance().clear(); }

  // The store has to exist before the harness, whose options take its base address. The file
  // server comes first so that purchase() can build addresses from it.
  void init() {
    m_files = std::make_unique<FileServer>();
    QVERIFY(m_files->start());
    m_store = std::make_unique<FakeStore>();
    HarnessOptions options;
    options.realPipeline = true;
    options.storeApiBase = m_store->apiBase();
    // A short delay lets the tests that go through several failed attempts end well within their
    // timeouts.
    options.retryDelay = 50ms;
    h = std::make_unique<OrchestrationHarness>(options);
    // The lists' row signals stay consistent through whole downloads.
    new QAbstractItemModelTester(downloadLists().downloadListModel(),
                                 QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 downloadLists().downloadListModel());
    // Each tester is a child of the model it watches and is deleted with it. In QtTest mode an
    // inconsistent row signal fails the test that is running at that moment.
    new QAbstractItemModelTester(downloadLists().awaitingListModel(),
                                 QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 downloadLists().awaitingListModel());
  }
  // Tears down in the reverse order of init(): the harness goes first, so that its services are
  // gone before the servers they talk to.
  void cleanup() {
    h.reset();
    m_store.reset();
    m_files.reset();
  }

  // Two albums of one purchase: a hi-res two-disc album to "FLAC CD" and an
  // ALAC single to "AAC", with covers and booklets.
  void purchaseBecomesTaggedFiles() {
    // Two albums of two tracks give four audio entries, for tracks 1001, 1002, 2001 and 2002 at
    // indexes 0 to 3. The index-based edits below rely on that order.
    Json t = purchase("tok-main", 2);
    // Track 1002 becomes the first track of disc 2. That is why the album later reports two discs
    // and the file is named "2/1-Track 2.flac": the folder is the disc, and the number is the
    // position on it.
    t["metadata"]["tracks"][1]["track_disc"] = 2;
    t["metadata"]["tracks"][1]["track_position"] = 1;
    t["audios"].erase(3);  // the second album gets one track
    // Index 2 is still track 2001, since only the entry after it was erased. Its type, address and
    // served file change together, and the second purchase entry is set to the matching 16 bits
    // and 44.1 kHz.
    t["audios"][2]["mime_type"] = "audio/alac";
    t["audios"][2]["url"] = m_files->url("/files/2001.m4a").toStdString();
    t["purchase"][1]["bit_depth"] = 16;
    t["purchase"][1]["sampling_rate"] = 44100;
    m_files->addFile("/files/2001.m4a", m_alac);
    m_store->addToken("tok-main", t);

    QSignalSpy loading(&purchaseIntake(), &PurchaseIntakeService::isLoadingChanged);
    QSignalSpy shown(&purchaseIntake(), &PurchaseIntakeService::showDownloadsRequested);
    const AlbumList albums = intake("tok-main");
    QCOMPARE(albums.size(), 2);
    QCOMPARE(downloadLists().awaitingCount(), 2);
    // Two changes mean that loading was switched on once and off once for the whole token, not
    // once per album.
    QCOMPARE(loading.size(), 2);
    QCOMPARE(shown.size(), 1);
    QVERIFY(!purchaseIntake().isLoading());
    QCOMPARE(albums[0]->cdCount, 2);
    chooseFormat(albums[0], "FLAC CD");
    chooseFormat(albums[1], "AAC");
    addToQueue();

    LogCapture logs;
    QSignalSpy rows(downloadLists().downloadListModel(), &QAbstractItemModel::dataChanged);
    // What was finished each time the service said its work had settled.
    QList<bool> settledAllFinished;
    // The signal also fires when work begins, so those calls are skipped. Each remaining call
    // records whether every album was finished at that moment. The expected list with a single
    // true rules out both a settled signal between the two albums and one sent too early.
    const QMetaObject::Connection settling =
        connect(&downloadQueue(), &DownloadQueueService::activeWorkChanged, this, [&]() {
          if (downloadQueue().hasActiveWork()) return;
          bool all = true;
          for (const auto& a : downloadLists().downloadList()) all = all && a->currentState == PS::finished;
          settledAllFinished << all;
        });
    // This task completes once the downloads are under way, not when they are done. The next line
    // asserts exactly that, and allFinished() does the real waiting.
    runTask(downloadQueue().downloadProducts());
    QVERIFY(downloadQueue().hasActiveWork());
    QVERIFY(allFinished());
    disconnect(settling);
    QCOMPARE(settledAllFinished, QList<bool>{true});

    // Every row change names its roles; the bytes of every track arrived.
    QAbstractItemModel* model = downloadLists().downloadListModel();
    QVERIFY(!rows.isEmpty());
    // Argument 2 of dataChanged is the list of roles. To Qt an empty list means that every role
    // may have changed, which would make views refresh the whole row on each progress step.
    for (const auto& change : rows) QVERIFY(!change.at(2).value<QList<int>>().isEmpty());
    // The total is exactly two audio files: covers and booklets are not part of an album's byte
    // count. The second album has one track, so its count is the size of the ALAC file alone.
    QCOMPARE(model->data(model->index(0, 0), AlbumListModel::BytesReceivedRole).toLongLong(), 2 * m_hiResFlac.size());
    QCOMPARE(model->data(model->index(0, 0), AlbumListModel::BytesTotalRole).toLongLong(), 2 * m_hiResFlac.size());
    QCOMPARE(model->data(model->index(1, 0), AlbumListModel::BytesReceivedRole).toLongLong(), m_alac.size());

    const QString artist = h->music() + "/Orchestre de Chambre, Claire Dumont";
    // The full listing also proves that nothing extra is left behind. Each disc folder holds its
    // own folder.jpg, while cover.jpg and the goodies folder exist once per album.
    QCOMPARE(filesBelow(artist),
             (QStringList{"Album 1/1/1-Track 1.flac", "Album 1/1/folder.jpg", "Album 1/2/1-Track 2.flac",
                          "Album 1/2/folder.jpg", "Album 1/cover.jpg", "Album 1/goodies/Booklet (PDF).pdf",
                          "Album 2/1/1-Track 1.m4a", "Album 2/1/folder.jpg", "Album 2/cover.jpg",
                          "Album 2/goodies/Booklet (PDF).pdf"}));
    QCOMPARE(readAll(artist + "/Album 1/cover.jpg"), m_cover);
    QCOMPARE(readAll(artist + "/Album 1/goodies/Booklet (PDF).pdf"), m_booklet);

    // The source was 96 kHz at 24 bits, so "s16" and 44100 show that the "FLAC CD" choice really
    // resampled the track.
    const Probe cd = ffprobe(artist + "/Album 1/2/1-Track 2.flac");
    QVERIFY(cd.ok);
    QCOMPARE(cd.codec, "flac");
    QCOMPARE(cd.sampleFormat, "s16");
    QCOMPARE(cd.sampleRate, 44100);
    QVERIFY(cd.hasCover);
    QCOMPARE(cd.tags.value("title"), "Track 2");
    QCOMPARE(cd.tags.value("album"), "Album 1");
    QCOMPARE(cd.tags.value("album_artist"), "Orchestre de Chambre, Claire Dumont");
    QCOMPARE(cd.tags.value("artist"), "Claire Dumont");
    QCOMPARE(cd.tags.value("disc"), "2");
    QCOMPARE(cd.tags.value("disctotal"), "2");
    // The track tag is the position on the disc, so "Track 2" carries number 1 together with disc
    // 2 of 2.
    QCOMPARE(cd.tags.value("track"), "1");
    QCOMPARE(cd.tags.value("isrc"), "FRZ011001002");
    QCOMPARE(cd.tags.value("zembra_track_id"), "1002");

    // ALAC in, AAC out: same extension, converted all the same.
    const Probe aac = ffprobe(artist + "/Album 2/1/1-Track 1.m4a");
    QCOMPARE(aac.codec, "aac");
    QCOMPARE(aac.tags.value("title"), "Track 1");

    for (const auto& a : downloadLists().downloadList()) {
      QCOMPARE(a->currentState, PS::finished);
      // The download folder is a working folder apart from the music folder, and it has to be gone
      // once the album is finished.
      QVERIFY(!QFileInfo::exists(*a->downloadFolder));
      QVERIFY(a->size->toLongLong() > 0);
    }
    QCOMPARE(downloadLists().finishedCount(), 2);
    QStringList steps;
    // Cuts each message just before its format part, leaving the step and its status. The
    // comparison then checks that track 1002 went through these four steps once each and in this
    // order, with tagging ahead of conversion. The tags probed above therefore had to survive the
    // conversion.
    for (const auto& r : logs.withMessage("itemID: 1002,")) steps << r.message.section(", itemFormat", 0, 0);
    QCOMPARE(
        steps,
        (QStringList{"Download step: Downloading, stepStatus: Done", "Download step: Adding MetaData, stepStatus: Done",
                     "Download step: Converting, stepStatus: Done", "Download step: Finish, stepStatus: Done"}));
    QVERIFY(logs.atLevel(Level::severe).isEmpty());
    // Read back from the database instead of the lists in memory, so this checks that the purchase
    // was stored as finished.
    const AlbumList history = runTask(h->database->getHistory());
    QCOMPARE(history.size(), 2);
    QCOMPARE(history[1]->currentState, PS::finished);
  }

  // The store asks to wait (429 with "Retry-After: 2") for the first track:
  // the album's line counts the wait down, nothing counts as a failure, and
  // the album finishes once the wait is over.
  void storeWaitShowsInTheAlbumLine() {
    Json t = purchase("tok-wait", 1);
    const QString first = QUrl(QString::fromStdString(t["audios"][0]["url"].get<std::string>())).path();
    FileFaults busy;
    busy.status = 429;
    // Only the first request gets the 429. The second is served normally, which gives the two GET
    // requests counted at the end.
    busy.statusTimes = 1;
    busy.retryAfter = "2";
    m_files->setFaults(first, busy);
    const AlbumList albums = intake("tok-wait");
    addToQueue();
    QStringList shown;
    QAbstractItemModel* model = downloadLists().downloadListModel();
    // Collects the texts the line would show. Progress signals for other roles are ignored and
    // repeats of the same text are dropped, so a full countdown reads "0:02", "0:01" and then an
    // empty text.
    connect(model, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
              if (!roles.contains(AlbumListModel::StoreWaitRole)) return;
              const QString text = from.data(AlbumListModel::StoreWaitRole).toString();
              if (shown.isEmpty() || shown.last() != text) shown << text;
            });
    LogCapture logs;
    runTask(downloadQueue().downloadProducts());
    QVERIFY(allFinished());
    // "0:02" (or "0:01" on a slow machine), the countdown, then nothing.
    QVERIFY2(shown.size() >= 2 && shown.first().startsWith("0:0") && shown.last().isEmpty(),
             qPrintable(shown.join('|')));
    QVERIFY(shown.contains("0:01"));
    QCOMPARE(m_files->requests("GET", first).size(), 2);
    QCOMPARE(logs.withMessage("stepStatus: Retry").size(), 0);
    // A wait asked for by the store must not use up one of the track's attempts, and the stored
    // wait time has to be back at zero once it is over.
    QCOMPARE(albums[0]->tracks[0]->retryCount, 0);
    QCOMPARE(albums[0]->storeWaitUntil, 0);
  }

  // Idle sleep is held off while the downloads run, let go while they are
  // paused and once they are done, and never taken when the user turned it off.
  void sleepHeldOffWhileDownloading() {
    // The guard puts the fake in place for this test. The cast below is valid because the plugin
    // it holds is the fake created on this line.
    PluginGuard<platform::SleepInhibitor> sleep(std::make_shared<FakeSleepInhibitor>());
    auto& inhibitor = static_cast<FakeSleepInhibitor&>(*sleep.plugin);
    Json t = purchase("tok-awake", 1);
    FileFaults slow;
    // 16000 bytes every 20 ms is at most 800,000 bytes per second for each file, which keeps the
    // downloads running long enough to be paused halfway.
    slow.dripBytes = 16000;
    slow.dripIntervalMs = 20;
    for (const auto& audio : t["audios"])
      m_files->setFaults(QUrl(QString::fromStdString(audio["url"].get<std::string>())).path(), slow);
    intake("tok-awake");
    addToQueue();
    // Started without waiting, because the test has to watch the inhibitor while the downloads are
    // still running.
    fireAndForget(downloadQueue().downloadProducts(), QStringLiteral("test"));
    QVERIFY(waitUntil([&] { return inhibitor.held; }));
    QCOMPARE(inhibitor.reasons, QStringList{"Downloading music"});
    runTask(downloadQueue().pauseAllDownloads());
    // Checked without polling: the hold must already be released when the pause task completes,
    // and taken again when the resume task does.
    QVERIFY(!inhibitor.held);
    runTask(downloadQueue().resumeAllDownloads());
    QVERIFY(inhibitor.held);
    QVERIFY(allFinished());
    // The release may come slightly after the lists look finished, so it is polled. The count of 2
    // is one hold at the start and one after the resume.
    QVERIFY(waitUntil([&] { return !inhibitor.held; }));
    QCOMPARE(inhibitor.taken, 2);

    // Turned off while downloads run: let go at once, and not taken again.
    h->settings().setSleepWhileDownloading(true);
    // Album ids start at 2 here, which keeps this purchase apart from the first. Since the first
    // one has finished, a count that stays at 2 shows that the second run never took the hold.
    purchase("tok-awake-2", 1, 2);
    intake("tok-awake-2");
    addToQueue();
    runTask(downloadQueue().downloadProducts());
    QVERIFY(allFinished());
    QCOMPARE(inhibitor.taken, 2);
    QVERIFY(!inhibitor.held);
  }

  // Fails at its first two addresses; each retry asks the store for a new one.
  void trackRetriedWithRefreshedAddress() {
    Json t = purchase("tok-retry", 1);
    // Leaves a single track, so every request and retry counted below belongs to track 1001.
    t["audios"].erase(1);
    t["audios"][0]["url"] = m_files->url("/files/first.flac").toStdString();
    m_store->addToken("tok-retry", t);
    m_files->addFile("/files/first.flac", m_hiResFlac, FileFaults{.status = 500});
    m_files->addFile("/files/second.flac", m_hiResFlac, FileFaults{.status = 503});
    m_files->addFile("/files/third.flac", m_hiResFlac);
    m_store->setTrackUrl("tt-1001", m_files->url("/files/second.flac"));
    // Once the second address has been requested, the store starts to hand out the third. The
    // track thus goes from first (500) to second (503) to third (served), with two address
    // requests to the store, two Retry lines and one GET per file.
    connect(m_files.get(), &FileServer::requestReceived, this, [this](const QString&, const QString& path) {
      if (path == "/files/second.flac") m_store->setTrackUrl("tt-1001", m_files->url("/files/third.flac"));
    });

    const AlbumList albums = intake("tok-retry");
    addToQueue();
    LogCapture logs;
    runTask(downloadQueue().downloadProducts());
    QVERIFY(allFinished());
    QCOMPARE(m_store->trackRequests().size(), 2);
    QVERIFY(m_store->trackRequests().first().path.endsWith("trackToken=tt-1001"));
    QCOMPARE(m_files->requests("GET", "/files/first.flac").size(), 1);
    QCOMPARE(m_files->requests("GET", "/files/second.flac").size(), 1);
    QCOMPARE(m_files->requests("GET", "/files/third.flac").size(), 1);
    // The model keeps the address that finally worked, not the one from the purchase.
    QCOMPARE(albums[0]->tracks[0]->downloadUrl, m_files->url("/files/third.flac"));
    QCOMPARE(logs.withMessage("stepStatus: Retry").size(), 2);
    QVERIFY(ffprobe(*albums[0]->tracks[0]->outputFullPath()).ok);
  }

  // One file of an album cannot be had: its address is not https or http
  // (refused before any request, file or folder), its cover answers 404, or
  // something other than a file stands where it is written. That file ends
  // in error with the reason logged; the rest of the album is downloaded,
  // converted and tagged (without a picture when the cover is missing), no
  // local file is copied, and no partial file is left.
  void oneFileOfTheAlbumCannotBeHad_data() {
    QTest::addColumn<QString>("file");     // "track", "cover" or "goodie"
    QTest::addColumn<QString>("address");  // the address it is given; "404", "pipe" and "pipe.partial" keep its own
    QTest::addColumn<QString>("logged");
    // The message is completed with the scheme alone, as in "file:". The rest of the address stays
    // out of it, and the test also checks that the private file's path is in no log record.
    const QString notHttp = QStringLiteral("is not downloaded: only https and http addresses are downloaded, not ");
    const QString noCover = QStringLiteral("The cover of \"Album 1\" could not be downloaded");
    QTest::newRow("track from a local file") << "track"
                                             << "file" << notHttp + "\"file:\"";
    QTest::newRow("track without address") << "track"
                                           << ""
                                           << "is not downloaded: the address is empty";
    QTest::newRow("cover from a local file") << "cover"
                                             << "file" << noCover;
    QTest::newRow("cover at a relative address") << "cover"
                                                 << "/covers/x.jpg" << noCover;
    QTest::newRow("cover answers 404") << "cover"
                                       << "404" << noCover;
    QTest::newRow("booklet from ftp") << "goodie"
                                      << "ftp://127.0.0.1/b.pdf" << notHttp + "\"ftp:\"";
    QTest::newRow("booklet from data") << "goodie"
                                       << "data:application/pdf;base64,JVBERg==" << notHttp + "\"data:\"";
    QTest::newRow("booklet from a local file") << "goodie"
                                               << "file" << notHttp + "\"file:\"";
    QTest::newRow("pipe at the booklet's path") << "goodie"
                                                << "pipe"
                                                << "something other than a file is in its place";
    QTest::newRow("pipe at the booklet's partial file") << "goodie"
                                                        << "pipe.partial"
                                                        << "Booklet (PDF).pdf.partial is not a regular file";
  }
  void oneFileOfTheAlbumCannotBeHad() {
    QFETCH(QString, file);
    QFETCH(QString, address);
    QFETCH(QString, logged);
    // A private file of the user's that the store's answer points at.
    const QString secret = m_fixtures.filePath("private.txt");
    const QByteArray secretContent = "PRIVATE NOTES";
    {
      // The inner block closes the file, so its content is written out before anything could read
      // it.
      QFile f(secret);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(secretContent) == secretContent.size());
      f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // "file" in the table stands for the address of the private file; other values are used as
    // they are. The 404 and pipe rows keep the addresses that purchase() gave them and change what
    // the server answers or what is on disk.
    const QString given = address == "file" ? QUrl::fromLocalFile(secret).toString() : address;
    const bool ownAddress = address == "404" || address.startsWith("pipe");

    Json t = purchase("tok-edge", 1);
    Json& album = t["metadata"]["albums"][0];
    const QString id = QString::fromStdString(album["id"].get<std::string>());
    if (file == "track") {
      t["audios"][1]["url"] = given.toStdString();
      m_store->setTrackUrl("tt-1002", given);  // the refreshed address is no better
    } else if (file == "cover" && address == "404") {
      // Both sizes of the cover have to fail, otherwise the album could still get a picture from
      // the other one.
      m_files->setFaults("/covers/" + id + "_600.jpg", FileFaults{.status = 404});
      m_files->setFaults("/covers/" + id + "_org.jpg", FileFaults{.status = 404});
    } else if (file == "cover") {
      album["image"]["large"] = given.toStdString();
      album["image"]["original"] = given.toStdString();
    } else if (!ownAddress) {
      album["goodies"][0]["url"] = given.toStdString();
    }
    m_store->addToken("tok-edge", t);
    const QString folder = h->music() + "/Orchestre de Chambre, Claire Dumont/Album 1";
    const QString booklet = folder + "/goodies/Booklet (PDF).pdf";
    if (address.startsWith("pipe")) {
      // The folder and the pipe must be there before the download starts. Opening a named pipe
      // normally blocks until the other end is opened, so code that opened it here could hang
      // instead of reporting an error.
      QVERIFY(QDir().mkpath(folder + "/goodies"));
      const QString pipe = address == "pipe" ? booklet : booklet + ".partial";
      QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    }

    const AlbumList albums = intake("tok-edge");
    QCOMPARE(albums.size(), 1);
    addToQueue();
    LogCapture logs;
    runTask(downloadQueue().downloadProducts());
    const AlbumModelPtr a = albums[0];
    // A missing cover does not fail the album, but a missing track or booklet does.
    const PS expected = file == "cover" ? PS::finished : PS::error;
    // The album can reach its final state while other files are still on their way, so the queue
    // and the in-progress count have to settle too before files are checked.
    QVERIFY(waitUntil(
        [&] {
          return a->currentState == expected && !downloadQueue().hasActiveWork() &&
                 downloadLists().inProgressCount() == 0;
        },
        20s));

    // The reason, said where the user reads it (the log and the headless run's output).
    const auto lines = logs.withMessage(logged);
    QVERIFY2(!lines.isEmpty(), qPrintable(logged));
    QVERIFY(lines.first().level >= Level::warning);
    for (const auto& r : logs.records) QVERIFY2(!r.message.contains(secret), qPrintable(r.message));

    // The rest of the album is there, converted and tagged.
    const int okTracks = file == "track" ? 1 : 2;
    // The track that fails is the second one, so the good tracks are always the first okTracks
    // entries.
    for (int i = 0; i < okTracks; ++i) {
      QCOMPARE(a->tracks[i]->currentState, PS::finished);
      const Probe p = ffprobe(*a->tracks[i]->outputFullPath());
      QVERIFY(p.ok);
      QCOMPARE(p.tags.value("title"), QStringLiteral("Track %1").arg(i + 1));
      QCOMPARE(p.tags.value("album"), QStringLiteral("Album 1"));
      QCOMPARE(p.tags.value("track"), QString::number(i + 1));
      QCOMPARE(p.hasCover, file != "cover");
    }
    if (file == "track") {
      QCOMPARE(a->tracks[1]->currentState, PS::error);
      QVERIFY(filesBelow(h->music()).filter("Track 2").isEmpty());
      // Two Retry lines mean three attempts: a refused address is handled like any other failed
      // one, with a fresh address asked for in between.
      QCOMPARE(logs.withMessage("stepStatus: Retry").size(), 2);
    }
    if (file == "goodie") QCOMPARE(a->goodies[0]->currentState, PS::error);
    if (file == "cover") {
      // Said once for the album, not once per track.
      QCOMPARE(lines.size(), 1);
      QVERIFY(!QFileInfo::exists(folder + "/cover.jpg"));
      QVERIFY(!QFileInfo::exists(folder + "/1/folder.jpg"));
      // The album counts as finished without its cover, so its working folder is removed and the
      // booklet still arrives intact.
      QVERIFY(!QFileInfo::exists(*a->downloadFolder));
      QCOMPARE(readAll(booklet), m_booklet);
    }

    // Nothing left behind, nothing copied from the user's own files.
    const QStringList files = filesBelow(h->music());
    // In the "pipe.partial" row the pipe made by the test itself bears that name, so a match there
    // is not a leftover.
    QVERIFY2(files.filter(".partial").isEmpty() || address == "pipe.partial", qPrintable(files.join('\n')));
    for (const QString& f : files) {
      const QFileInfo info(h->music() + "/" + f);
      // Only regular files are read, since reading a pipe could block the test.
      if (info.isFile()) QVERIFY2(readAll(info.filePath()) != secretContent, qPrintable(f));
    }
    // When the booklet's address is refused, not even its folder is created. The pipe rows are
    // left out because the test made that folder itself.
    if (file == "goodie" && !ownAddress) QVERIFY(!QFileInfo::exists(folder + "/goodies"));
    if (address.startsWith("pipe")) {
      // Left as it was, never opened.
      QFileInfo pipe(address == "pipe" ? booklet : booklet + ".partial");
      // The entry still exists and is still no regular file, so it was neither deleted nor
      // replaced by a download.
      QVERIFY(pipe.exists() && !pipe.isFile());
    }
  }

  void threeFailuresEndInErrorUntilRetried() {
    Json t = purchase("tok-fail", 1);
    t["audios"].erase(1);
    m_store->addToken("tok-fail", t);
    const QString path = "/files/1001.flac";
    m_files->setFaults(path, FileFaults{.status = 500});
    // The refreshed address is the same failing one, so all three attempts reach this path and can
    // be counted there.
    m_store->setTrackUrl("tt-1001", m_files->url(path));

    const AlbumList albums = intake("tok-fail");
    addToQueue();
    runTask(downloadQueue().downloadProducts());
    const AlbumModelPtr album = albums[0];
    QVERIFY(waitUntil([&] { return album->currentState == PS::error && !downloadQueue().hasActiveWork(); }, 20s));
    QCOMPARE(m_files->requests("GET", path).size(), 3);
    QCOMPARE(album->tracks[0]->currentState, PS::error);
    // An album in error counts as still to download, not as in progress.
    QCOMPARE(downloadLists().toDownloadCount(), 1);
    QCOMPARE(downloadLists().inProgressCount(), 0);

    // Empty faults make the server answer normally again. The retry then needs just one more
    // request, the fourth in all.
    m_files->setFaults(path, {});
    runTask(downloadQueue().retryAlbum(album->id));
    QVERIFY(allFinished());
    QCOMPARE(m_files->requests("GET", path).size(), 4);
    QVERIFY(ffprobe(*album->tracks[0]->outputFullPath()).ok);
    QVERIFY(!QFileInfo::exists(*album->downloadFolder));
  }

  // The same album bought in two formats downloads one file at a time and
  // restores the limit afterwards.
  void albumQueuedTwiceDownloadsOneFileAtATime() {
    purchase("tok-twice", 1);
    const AlbumList first = intake("tok-twice");
    const AlbumList second = intake("tok-twice");
    QCOMPARE(downloadLists().awaitingCount(), 2);
    // Only the second copy becomes MP3. The two write to the same disc folder, and the extension
    // is what keeps their files apart.
    chooseFormat(second[0], "MP3");
    addToQueue();
    runTask(downloadQueue().updateConcurrentDl(3));

    int mostAtOnce = 0;
    const QMetaObject::Connection sampling =
        connect(m_files.get(), &FileServer::requestReceived, this, [&](const QString&, const QString&) {
          // Sampled whenever a request reaches the file server, which is when overlapping
          // downloads would show. The highest value seen has to stay at 1.
          mostAtOnce = std::max(mostAtOnce, int(h->manager->activeTasks().size()));
        });
    runTask(downloadQueue().downloadProducts());
    // The limit of 3 set above drops to 1 while the same album is queued twice. After the last
    // download both the service and the download manager must be back at 3.
    QCOMPARE(downloadQueue().simultaneousDownloads(), 1);
    QVERIFY(allFinished());
    disconnect(sampling);
    QCOMPARE(mostAtOnce, 1);
    QCOMPARE(downloadQueue().simultaneousDownloads(), 3);
    QCOMPARE(h->manager->maxConcurrentDownloads(), 3);

    const QString folder = h->music() + "/Orchestre de Chambre, Claire Dumont/Album 1/1/";
    QCOMPARE(ffprobe(folder + "1-Track 1.flac").codec, "flac");
    QCOMPARE(ffprobe(folder + "1-Track 1.mp3").codec, "mp3");
    QVERIFY(!QFileInfo::exists(*first[0]->downloadFolder));
  }

  void fullDiskShowsTheDialog() {
    purchase("tok-full", 1);
    // 150 << 20 is 157,286,400 bytes, or 150 MiB. The casts matter: shifting a plain int by 40
    // would go beyond its width.
    h->folderPaths().volumes = {{"/", qint64(150) << 20, qint64(1) << 40}, {"/data", qint64(200) << 20, 1}};
    const AlbumList albums = intake("tok-full");
    addToQueue();
    runTask(downloadQueue().downloadProducts());
    QCOMPARE(h->dialogs->diskSpaceErrors, 1);
    QCOMPARE(albums[0]->currentState, PS::error);
    for (const auto& track : albums[0]->tracks) QCOMPARE(track->currentState, PS::error);
    // Gives a download that was started by mistake time to reach the server before the test checks
    // that nothing was requested, covers included.
    QTest::qWait(100);
    QVERIFY(m_files->requests().isEmpty());
    QCOMPARE(downloadLists()
                 .downloadListModel()
                 ->data(downloadLists().downloadListModel()->index(0, 0), AlbumListModel::StateRole)
                 .toInt(),
             int(PS::error));
  }

  // A store text with an unpaired surrogate (an emoji cut in half) keeps the
  // purchase: the character reads as U+FFFD, in the title and in the folder.
  void unpairedSurrogateKeepsThePurchase() {
    Json t = purchase("tok-cut", 1);
    // HIGH and LOW are markers for the two surrogate halves. They are swapped in after dump(),
    // because a backslash put into the title beforehand would itself be escaped and reach the
    // parser as plain text.
    t["metadata"]["albums"][0]["title"] = "Love HIGH";
    t["metadata"]["tracks"][0]["title"] = "LOWIntro";
    QByteArray body = QByteArray::fromStdString(Json::array({t}).dump());
    body.replace("HIGH", "\\ud83d").replace("LOW", "\\uDE00");
    // The raw body is sent in place of the JSON registered for the token, since the broken escapes
    // exist only in these bytes.
    m_store->setInfoBody(body);

    const AlbumList albums = intake("tok-cut");
    QCOMPARE(h->dialogs->downloadingErrors, 0);
    QCOMPARE(albums.size(), 1);
    const QString replacement(QChar(0xFFFD));
    QCOMPARE(albums[0]->title, "Love " + replacement);
    QCOMPARE(albums[0]->tracks[0]->trackOriginalTitle, replacement + "Intro");
    chooseFormat(albums[0], "FLAC");
    addToQueue();
    runTask(downloadQueue().downloadProducts());
    QVERIFY(allFinished());
    QCOMPARE(filesBelow(h->music() + "/Orchestre de Chambre, Claire Dumont/Love " + replacement),
             (QStringList{"1/1-" + replacement + "Intro.flac", "1/2-Track 2.flac", "1/folder.jpg", "cover.jpg",
                          "goodies/Booklet (PDF).pdf"}));
  }

  // A malformed answer is logged and reported with the place and the kind of
  // the fault, never with the text read there (a signed address).
  void malformedAnswerLeavesTheAddressOut() {
    // Stands in for the error report service. It is declared before the reporter that sends to it,
    // so it also outlives it.
    FakeHttpServer sink;
    const auto dsn = Dsn::parse(QStringLiteral("http://pubkey@127.0.0.1:%1/42").arg(sink.port()));
    QVERIFY(dsn.has_value());
    ErrorReportingOptions options;
    options.dsn = dsn->text;
    ErrorReporter reporter(options, *dsn);
    LogCapture logs;
    // The raw control byte 0x01 inside the string makes the JSON invalid. The opening up to the
    // address takes 20 bytes and the address 47, so the fault is at byte 68, as the expected
    // message says.
    const QByteArray body = "[{\"audios\":[{\"url\":\"https://cdn.example/1001.flac?sig=SIGNED-SECRET\x01\"}]}]";
    m_store->setInfoBody(body);

    runTask(purchaseIntake().updateOrderProducts("tok-x"));
    QCOMPARE(h->dialogs->downloadingErrors, 1);
    QVERIFY(downloadLists().awaitingList().isEmpty());
    const QString fault = QStringLiteral(
        "Invalid JSON: parse error at byte 68: syntax error while parsing value - invalid string: control character "
        "U+0001 (SOH) "
        "must be escaped");
    const auto severe = logs.atLevel(Level::severe);
    QCOMPARE(severe.size(), 1);
    QVERIFY2(severe.first().message.startsWith(fault), qPrintable(severe.first().message));
    for (const auto& r : logs.records) {
      QVERIFY2(!r.message.contains("SECRET") && !r.message.contains("cdn.example"), qPrintable(r.message));
      QVERIFY(!r.error || !r.error->text.contains("SECRET"));
    }
    // Reports are sent in the background, so the first one is waited for. All bodies received by
    // then are joined and searched, so the address may not turn up in any of them.
    QVERIFY(waitUntil([&] { return !sink.requests().isEmpty(); }));
    QByteArray reports;
    for (const auto& request : sink.requests()) reports += request.body;
    QVERIFY2(reports.contains(fault.toUtf8()), reports.constData());
    QVERIFY2(!reports.contains("SECRET") && !reports.contains("cdn.example"), reports.constData());
  }

  void intakeFailureShowsTheDialog_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("logged");
    // One row fails at the HTTP status. The other is a valid answer with status 200 that holds no
    // tracks, so the intake has to notice that by itself.
    QTest::newRow("server error") << 500 << QByteArray("{}") << "500";
    QTest::newRow("no tracks") << 200
                               << QByteArray(
                                      "[{\"purchase\":[],\"metadata\":{\"albums\":[],\"tracks\":[]},"
                                      "\"audios\":[]}]")
                               << "No track detected in token";
  }
  void intakeFailureShowsTheDialog() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, logged);
    LogCapture logs;
    m_store->setInfoBody(body, status);
    QSignalSpy loading(&purchaseIntake(), &PurchaseIntakeService::isLoadingChanged);
    runTask(purchaseIntake().updateOrderProducts("tok-x"));
    QCOMPARE(h->dialogs->downloadingErrors, 1);
    QVERIFY(downloadLists().awaitingList().isEmpty());
    QVERIFY(!purchaseIntake().isLoading());
    // Loading goes on and off again on failure too, so the two changes match those of a successful
    // intake.
    QCOMPARE(loading.size(), 2);
    const auto severe = logs.atLevel(Level::severe);
    QVERIFY(std::any_of(severe.begin(), severe.end(), [&](const LogRecord& r) { return r.message.contains(logged); }));
    // The token must not appear in any log record, whatever its level.
    for (const auto& r : logs.records) QVERIFY(!r.message.contains("tok-x"));
  }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include that follows is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestOrchestrationE2e)
#include "test_orchestration_e2e.moc"
