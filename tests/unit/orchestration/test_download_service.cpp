// The download service's state machine without network: the manager holds
// the queued jobs (limit 0) and the tests report task states themselves;
// conversion and tagging are recording stand-ins.

#include "core/download_manager/download_task.h"
#include "log_capture.h"
#include "model/local/history.h"
#include "orchestration_harness.h"
#include "services/download/purchase_intake.h"
#include "services/download/queue_admission.h"
#include "store_fixtures.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

using namespace zd;
using namespace zd::test;
namespace fx = zd::test::fixtures;

namespace {

using PS = ProductState;

// One album of the fixture catalogue, as the intake makes it.
AlbumModelPtr makeAlbum(const QString& base, int tracks = 2, qint64 number = 1,
                        const std::function<void(Json&)>& change = {}) {
  // Track ids follow from the album number: number 1 with two tracks gives "1001" and "1002",
  // number 3 starts at "3001". Two albums made with the same number stand for the same store
  // album.
  Json token = fx::tokenJson("p", 1, tracks, "http://127.0.0.1:9", number);
  // The edit works on the raw JSON before it is parsed, so the intake meets the change as if the
  // store had sent it.
  if (change) change(token);
  return intake::buildAlbums({Token::fromJson(token)}, "FLAC", base).first();
}

// A file with these bytes; false when it cannot be written.
bool createFile(const QString& path, const QByteArray& data = {}) {
  // With the default empty data, write() returns 0, which equals size(), so an empty file counts
  // as created. The file is closed when f leaves scope, before the caller goes on.
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Keeps the queue's order, so a comparison with the result checks the order of the jobs as well as
// their kinds.
QStringList jobKinds(const QList<DownloadJob>& jobs) {
  QStringList out;
  for (const auto& j : jobs) out << nameOf(j.type);
  return out;
}

}  // namespace

// Most tests follow one path: queueAlbum() fills the manager's queue, lastTrackJob() picks a job,
// follow() ties a task to it, and setState() on that task plays the part of the network. The
// services react through the event loop, so results are awaited with waitUntil() rather than read
// straight away.
class TestDownloadService : public QObject {
  Q_OBJECT

  std::unique_ptr<OrchestrationHarness> h;
  // Shares ownership of each followed task until cleanup(). Calls like follow(job)->setState(...)
  // drop the returned pointer at the end of the statement, while the reaction to the state may
  // still be outstanding.
  QList<std::shared_ptr<DownloadTask>> tasks;

  DownloadListsService& downloadLists() { return *h->lists; }
  DownloadQueueServiceImpl& downloadQueue() { return *h->queue; }
  ListEditingService& listEditing() { return *h->editing; }
  PurchaseIntakeServiceImpl& purchaseIntake() { return *h->intake; }
  LibraryServiceImpl& library() { return *h->library; }
  TrackPipelineService& pipeline() { return *h->pipeline; }
  ExtrasService& extras() { return *h->extras; }
  DownloadManager& manager() { return *h->manager; }

  // Starts following the queued job as if the manager had started it.
  std::shared_ptr<DownloadTask> follow(const DownloadJob& job) {
    // The task is made beside the manager and handed to the pipeline before it gets a new state,
    // so the setState() that follows in a test is a change the pipeline is already watching for.
    auto task = DownloadTask::create(job);
    tasks.append(task);
    pipeline().downloadStateChanged(task);
    return task;
  }
  std::optional<DownloadJob> lastTrackJob() const {
    // Searches from the back because goodie jobs can stand behind the tracks, and because a retry
    // adds a new job behind the older one. The job is returned as a copy, so it stays valid when
    // the queue grows.
    const auto& queue = h->manager->jobQueue();
    for (auto it = queue.rbegin(); it != queue.rend(); ++it)
      if (it->type == DownloadType::track) return *it;
    return std::nullopt;
  }
  qsizetype trackJobCount() const {
    // With nothing started by the manager, followed jobs stay in the queue, so a further start of
    // a track shows up as exactly one more.
    const auto& q = h->manager->jobQueue();
    return std::count_if(q.begin(), q.end(), [](const DownloadJob& j) { return j.type == DownloadType::track; });
  }

  // runTask() drives the start to its end, so on return the jobs are queued, or the album has been
  // refused as in fullDiskStopsTheAlbum().
  AlbumModelPtr queueAlbum(int tracks = 2) {
    auto album = makeAlbum(h->music(), tracks);
    downloadLists().appendToDownloadList({album});
    runTask(downloadQueue().downloadProducts());
    return album;
  }

 private slots:
  // Qt Test calls this before each test function and again for each data row, so no row sees the
  // lists, settings or database of another.
  void init() {
    h = std::make_unique<OrchestrationHarness>();
    // Must come before anything is queued; with a higher limit the manager could start jobs itself
    // and compete with the states the tests report.
    manager().setMaxConcurrentDownloads(0);
  }
  void cleanup() {
    // The tasks were handed to the harness's pipeline, so they are let go while the services still
    // exist.
    tasks.clear();
    h.reset();
  }

  void startingAnAlbumQueuesCoversTracksAndGoodies() {
    // Connected before the album is added, since a spy records only signals emitted after its
    // creation.
    QSignalSpy counts(&downloadLists(), &DownloadListsService::countsChanged);
    auto album = queueAlbum();
    const auto& jobs = manager().jobQueue();
    // The order is part of the check: both covers come before the tracks and the goodie comes
    // last. Other tests rely on it when they pick jobs by index or with last().
    QCOMPARE(jobKinds(jobs), (QStringList{"cover", "largeCover", "track", "track", "goodie"}));
    const QString out = h->music() + "/Orchestre de Chambre, Claire Dumont/Album 1";
    // The output folder ends in a slash and the download folder does not; code that joins file
    // names to them has to respect that.
    QCOMPARE(album->outputFolder, out + "/");
    QCOMPARE(album->downloadFolder, out + "/original");
    QCOMPARE(jobs[0].savePath, out + "/original/folder.jpg");
    QCOMPARE(jobs[1].savePath, out + "/original/cover.jpg");
    QCOMPARE(jobs[2].savePath, out + "/original/1-Track 1.flac");
    QCOMPARE(jobs[2].id, "1001");
    QCOMPARE(jobs[4].savePath, out + "/goodies/Booklet (PDF).pdf");
    // The folder for the finished tracks is made while queueing, before any download has ended.
    QVERIFY(QFileInfo(out + "/1").isDir());
    QCOMPARE(album->currentState, PS::pending);
    QCOMPARE(album->tracks[0]->currentState, PS::pending);
    QCOMPARE(album->tracks[0]->outputFolder, out + "/1/");
    QVERIFY(album->downloadDate && album->tracks[1]->downloadDate);
    // One entry for each track, not for each album: two tracks give two equal entries. The first
    // field tells how the track was bought, and is "TRACK" for the one-track album in the next
    // test.
    QCOMPARE(h->fakeAnalytics->downloads,
             (QList<QStringList>{{"ALBUM", "FLAC", "24Bit - 96kHz"}, {"ALBUM", "FLAC", "24Bit - 96kHz"}}));
    // A pending album counts both as in progress and as still to download, so the two counters
    // overlap and must not be added up.
    QCOMPARE(downloadLists().inProgressCount(), 1);
    QCOMPARE(downloadLists().toDownloadCount(), 1);
    QVERIFY(counts.size() >= 1);

    // A second start queues nothing of an album already pending.
    runTask(downloadQueue().downloadProducts());
    QCOMPARE(jobs.size(), 5);
  }

  void singleTrackAndMissingCovers() {
    auto album = makeAlbum(h->music(), 1, 1, [](Json& t) {
      // A null large image removes both cover jobs, not just the large one, as the queue below
      // holds the track alone.
      t["metadata"]["albums"][0]["image"]["large"] = nullptr;
      t["metadata"]["albums"][0]["goodies"] = Json::array();
    });
    h->settings().setGoodiesDownload(false);
    downloadLists().appendToDownloadList({album});
    runTask(downloadQueue().downloadProducts());
    QCOMPARE(jobKinds(manager().jobQueue()), QStringList{"track"});
    QCOMPARE(h->fakeAnalytics->downloads.first().first(), "TRACK");
    // The goodies folder has a path even when there is nothing to put in it, but it is not made on
    // disk.
    QVERIFY(!QFileInfo::exists(*album->goodiesFolder()));
  }

  void trackWithoutAddressIsNotQueued() {
    LogCapture logs;
    auto album = makeAlbum(h->music(), 2);
    // Cleared after the intake has set it, so the gap is met only when the download starts. It
    // costs this one track: the other is still queued, and this one stays idle instead of turning
    // into an error.
    album->tracks[0]->downloadUrl.reset();
    downloadLists().appendToDownloadList({album});
    runTask(downloadQueue().downloadProducts());
    QCOMPARE(trackJobCount(), 1);
    QCOMPARE(logs.withMessage("Download url not set").size(), 1);
    QCOMPARE(logs.withMessage("Download url not set").first().level, Level::severe);
    QCOMPARE(album->tracks[0]->currentState, PS::idle);
  }

  // Same name twice (a track listed twice, two goodies alike): never one partial file.
  void collidingNamesGetDistinctFiles() {
    LogCapture logs;
    auto album = makeAlbum(h->music(), 2, 1, [](Json& t) {
      // The track list becomes 1, 2, 1, with the third entry an exact copy of the first, down to
      // its id.
      t["audios"].push_back(t["audios"][0]);
      Json g = t["metadata"]["albums"][0]["goodies"][0];
      // A new id and address make this a different goodie that still wants the same file name. The
      // address has no scheme, and the check further down expects https to be put in front.
      g["id"] = 77;
      g["url"] = "//static.zembra.example/other/path.pdf";
      t["metadata"]["albums"][0]["goodies"].push_back(g);
    });
    downloadLists().appendToDownloadList({album});
    runTask(downloadQueue().downloadProducts());
    QStringList paths;
    // The first user of a name keeps it; the later one gets " (2)" before the extension, so the
    // file type stays readable from the name.
    for (const auto& j : manager().jobQueue()) paths << QFileInfo(j.savePath).fileName();
    QCOMPARE(paths, (QStringList{"folder.jpg", "cover.jpg", "1-Track 1.flac", "2-Track 2.flac", "1-Track 1 (2).flac",
                                 "Booklet (PDF).pdf", "Booklet (PDF) (2).pdf"}));
    QCOMPARE(album->tracks[2]->downloadFilename, "1-Track 1 (2).flac");
    QCOMPARE(album->goodies[1]->url, "https://static.zembra.example/other/path.pdf");
    QCOMPARE(manager().jobQueue().last().url, "https://static.zembra.example/other/path.pdf");
    QCOMPARE(logs.withMessage("is saved as \"1-Track 1 (2).flac\"").size(), 1);
    QCOMPARE(logs.withMessage("this one is saved as \"Booklet (PDF) (2).pdf\"").size(), 1);

    // Each copy's task states reach its own track.
    follow(manager().jobQueue()[4])->setState(DownloadState::downloading);
    // Queue index 4 is the third track, after two covers and two tracks. Both copies carry the
    // same track id, so the state has to be matched to the track by more than the id, or tracks[0]
    // would change instead.
    QVERIFY(waitUntil([&] { return album->tracks[2]->currentState == PS::downloading; }));
    QCOMPARE(album->tracks[0]->currentState, PS::pending);
  }

  // Three failures in a row: the first two each lead to one new job, the third to none. The track
  // thus goes error, pending, error, pending, error, and only then does the album become an error
  // too.
  void failedTrackIsRetriedTwiceThenFails() {
    auto album = queueAlbum(1);
    const TrackModelPtr track = album->tracks.first();
    track->token.reset();  // no address refresh without a store
    QStringList states;
    for (int attempt = 1; attempt <= 3; ++attempt) {
      // A retry is a new job and not the old one restarted, so each round has to follow the
      // newest.
      const auto job = lastTrackJob();
      QVERIFY(job);
      // Counted before the failure is reported; afterwards the retry's job might already be
      // included and the wait below would never end well.
      const qsizetype before = trackJobCount();
      follow(*job)->setState(DownloadState::failed);
      // The track shows the error while the retry waits out its delay and turns pending when it is
      // queued again, so the two states are awaited in this order.
      QVERIFY(waitUntil([&] { return track->currentState == PS::error; }));
      states << productStateName(track->currentState);
      if (attempt < 3) {
        QVERIFY(waitUntil([&] { return trackJobCount() == before + 1; }));
        states << productStateName(track->currentState);
      }
    }
    QVERIFY(waitUntil([&] { return album->currentState == PS::error; }));
    QCOMPARE(states, (QStringList{"error", "pending", "error", "pending", "error"}));
    QCOMPARE(h->fakeAnalytics->stepsOf("1001"),
             (QStringList{"Downloading/Retry", "Downloading/Retry", "Downloading/Failed"}));
    // The counter stands at 4 after three failures and two automatic retries, so it must not be
    // read as the number of either.
    QCOMPARE(track->retryCount, 4);
    QCOMPARE(pipeline().retriesWaiting(), 0);

    // The user's retry starts it again; its next failure is final at once.
    const qsizetype before = trackJobCount();
    runTask(downloadQueue().retryAlbum(album->id));
    QCOMPARE(trackJobCount(), before + 1);
    QCOMPARE(track->currentState, PS::pending);
    follow(*lastTrackJob())->setState(DownloadState::failed);
    QVERIFY(waitUntil([&] { return album->currentState == PS::error; }));
    // The absence of a job cannot be awaited, so this leaves an unwanted automatic retry some time
    // to show itself before the count is checked.
    QTest::qWait(60);
    QCOMPARE(trackJobCount(), before + 1);
    QCOMPARE(h->fakeAnalytics->stepsOf("1001").last(), "Downloading/Failed");
  }

  // A retry waiting its delay does not queue the track a second time when the
  // user restarted the album meanwhile.
  void retryAlbumDuringTheWait() {
    // Long enough for the user's retry below to run while the automatic one is still waiting.
    h->pipeline->setRetryDelay(std::chrono::milliseconds(300));
    auto album = queueAlbum(1);
    album->tracks.first()->token.reset();
    follow(*lastTrackJob())->setState(DownloadState::failed);
    QVERIFY(waitUntil([&] { return pipeline().retriesWaiting() == 1; }));
    // Taken while the automatic retry is waiting, so the one extra job seen next can only come
    // from the user's restart.
    const qsizetype before = trackJobCount();
    runTask(downloadQueue().retryAlbum(album->id));
    QCOMPARE(trackJobCount(), before + 1);
    // Once no retry is waiting, the delayed one has had its turn. The short wait after it lets a
    // job it might have started arrive, and the count must still be one higher, not two.
    QVERIFY(waitUntil([&] { return pipeline().retriesWaiting() == 0; }));
    QTest::qWait(50);
    QCOMPARE(trackJobCount(), before + 1);
  }

  // Two starts of one track overlap (the user's retry while an automatic
  // retry refreshes the address): the track is queued once, never twice on
  // one partial file.
  void overlappingStartsQueueATrackOnce() {
    auto album = queueAlbum(1);
    const TrackModelPtr track = album->tracks.first();
    // Puts the track into the error state, from which it can be started again. The token is kept
    // here, unlike in the two tests before, so the address can be refreshed during a start.
    follow(*lastTrackJob())->setState(DownloadState::failed);
    QVERIFY(waitUntil([&] { return pipeline().retriesWaiting() == 1; }));
    const qsizetype before = trackJobCount();
    // A QCoro task begins to run when it is called, so both starts are under way before the first
    // runTask() waits for either. Awaiting the first before calling the second would remove the
    // overlap.
    QCoro::Task<bool> first = pipeline().downloadFile(album, track);
    QCoro::Task<bool> second = pipeline().downloadFile(album, track);
    const bool firstQueued = runTask(std::move(first));
    const bool secondQueued = runTask(std::move(second));
    // Exactly one start may report that it queued the track; which one is left open.
    QCOMPARE(int(firstQueued) + int(secondQueued), 1);
    QCOMPARE(trackJobCount(), before + 1);
    QCOMPARE(track->currentState, PS::pending);
  }

  void conversionDecisionOnDownload_data() {
    // The format is the one selected for the track, while the download itself is FLAC. "FLAC CD"
    // still needs a conversion although the codec is the same, because the fixture track is 24 bit
    // at 96 kHz.
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("needsConversion");
    QTest::addColumn<PS>("state");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("same format") << "FLAC" << false << PS::addingMetadata
                                 << "Track already in the desired format. Bypassing conversion.";
    QTest::newRow("hi-res to CD") << "FLAC CD" << true << PS::converting << "";
    QTest::newRow("other format") << "MP3" << true << PS::converting << "";
  }
  void conversionDecisionOnDownload() {
    QFETCH(QString, format);
    QFETCH(bool, needsConversion);
    QFETCH(PS, state);
    QFETCH(QString, logLine);
    LogCapture logs;
    auto album = makeAlbum(h->music(), 1);
    // Only the track's format is changed, and the album keeps FLAC, so the decision has to come
    // from the track.
    album->tracks.first()->selectedFormat = format;
    downloadLists().appendToDownloadList({album});
    runTask(downloadQueue().downloadProducts());
    // An output left by an interrupted run.
    const QString earlier = *album->tracks.first()->outputFullPath();
    // Has to exist before the finished state is reported. When no conversion is needed it is
    // removed before the job reaches the converter; when one is needed it is still there at that
    // moment.
    QVERIFY(createFile(earlier));
    follow(*lastTrackJob())->setState(DownloadState::finished);
    // A job reaches the converter in each row, even when there is nothing to convert; the
    // needsConversion flag is what tells the cases apart.
    QVERIFY(waitUntil([&] { return h->fakeConvert->jobs.size() == 1; }));
    // A copy would keep it: the fresh download replaces it.
    QCOMPARE(QFileInfo::exists(earlier), needsConversion);
    QCOMPARE(h->fakeConvert->jobs.first()->needsConversion, needsConversion);
    QCOMPARE(h->fakeConvert->jobs.first()->track, album->tracks.first());
    QCOMPARE(album->tracks.first()->currentState, state);
    QCOMPARE(h->fakeAnalytics->stepsOf("1001"), QStringList{"Downloading/Done"});
    // An empty log line in a row means that no message is checked for it.
    if (!logLine.isEmpty()) {
      QCOMPARE(logs.withMessage(logLine).size(), 1);
      QCOMPARE(logs.withMessage(logLine).first().level, Level::finer);
    }
    QVERIFY(waitUntil([&] { return album->currentState == PS::inprogress; }));
  }

  // The download folder goes once the album is complete, with the files the
  // download put there; a file of the user's keeps it.
  void convertedTracksFinishTheAlbum_data() {
    // Both rows run the same downloads; they differ only in one extra file, which decides whether
    // the folder survives.
    QTest::addColumn<bool>("userFile");
    QTest::newRow("downloaded files only") << false;
    QTest::newRow("a file of the user's") << true;
  }
  void convertedTracksFinishTheAlbum() {
    QFETCH(bool, userFile);
    auto album = queueAlbum(2);
    const QString original = *album->downloadFolder;
    // No job really runs here, so the test puts the files in place that a download would have
    // left.
    QVERIFY(QDir().mkpath(original));
    QVERIFY(createFile(original + "/folder.jpg"));
    QVERIFY(createFile(original + "/cover.jpg"));
    QVERIFY(createFile(*album->tracks[0]->downloadFullPath()));
    // The second track has only a partial file, which must be recognised as the download's own and
    // go with the rest.
    QVERIFY(createFile(*album->tracks[1]->downloadFullPath() + ".partial"));
    if (userFile) QVERIFY(createFile(original + "/notes.txt", "mine"));
    // Each round plays the converter for one track: it writes the output, then announces the job
    // as done. Waiting for the track to finish keeps the tagging calls in track order for the
    // checks below.
    for (int i = 0; i < 2; ++i) {
      const TrackModelPtr t = album->tracks[i];
      const QString output = *t->outputFullPath();
      // The output must exist before the announcement, since a missing one makes the track fail.
      // The sizes differ, 1000 and 1001 bytes, so the album's size can be told from twice one
      // track's: 1000 + 1001 = 2001.
      QVERIFY(createFile(output, QByteArray(1000 + i, 'x')));
      auto job = std::make_shared<ConvertJob>();
      job->album = album;
      job->track = t;
      job->outputPath = output;
      h->fakeConvert->announce(job);
      QVERIFY(waitUntil([&] { return t->currentState == PS::finished; }));
      QCOMPARE(t->size, QString::number(1000 + i));
    }
    QVERIFY(waitUntil([&] { return album->currentState == PS::finished; }));
    QCOMPARE(album->size, "2001");
    // Hidden files are listed too, so a leftover with a leading dot would be noticed. Listing a
    // folder that no longer exists gives an empty list, which fits the row without a user file.
    QCOMPARE(QDir(original).entryList(QDir::Files | QDir::Hidden), userFile ? QStringList{"notes.txt"} : QStringList{});
    QCOMPARE(QFileInfo::exists(original), userFile);
    // Tagging is reported before the conversion counts as done, and the finish comes last.
    QCOMPARE(h->fakeAnalytics->stepsOf("1001"),
             (QStringList{"Adding MetaData/Done", "Converting/Done", "Finish/Done"}));
    const auto& call = h->fakeTags->calls.first();
    QCOMPARE(call.audioPath, *album->tracks[0]->outputFullPath());
    // The cover for the tags is read from the download folder, so that folder may be removed only
    // after the last track has been tagged.
    QCOMPARE(call.coverPath, original + "/folder.jpg");
    QCOMPARE(call.values.albumTitle, "Album 1");
    QCOMPARE(call.values.albumArtist, "Orchestre de Chambre, Claire Dumont");
    QCOMPARE(call.values.artist, "Claire Dumont");
    QCOMPARE(call.values.trackNumber, "1");
    QCOMPARE(call.values.discNumber, "1");
    QCOMPARE(call.values.discTotal, "1");
    // The total is the album's own figure and not the number of tracks bought, which is two here.
    QCOMPARE(call.values.trackTotal, "12");
    QCOMPARE(call.values.isrc, "FRZ011001001");
    QCOMPARE(downloadLists().finishedCount(), 1);
    QCOMPARE(downloadLists().inProgressCount(), 0);
    // The history holds the finished album.
    const AlbumList history = runTask(h->database->getHistory());
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.first()->currentState, PS::finished);

    // A booklet that fails afterwards turns the album into an error.
    DownloadJob goodieJob = manager().jobQueue().last();
    QCOMPARE(goodieJob.type, DownloadType::goodie);
    // Goodies are queued behind the tracks, so one can still end after the album is finished. The
    // finished state is therefore not final.
    follow(goodieJob)->setState(DownloadState::failed);
    QVERIFY(waitUntil([&] { return album->currentState == PS::error; }));
  }

  // Takes two tracks through different failures: the first has no converted file, the second has
  // one but lacks a value for its tags. With both in error the album follows.
  void conversionOrTaggingFailures() {
    auto album = queueAlbum(2);
    // No output: the downloaded file is deleted and the track fails.
    const TrackModelPtr first = album->tracks[0];
    QVERIFY(createFile(*first->downloadFullPath()));
    auto job = std::make_shared<ConvertJob>();
    job->album = album;
    job->track = first;
    job->outputPath = *first->outputFullPath() + ".missing";
    h->fakeConvert->announce(job);
    QVERIFY(waitUntil([&] { return first->currentState == PS::error; }));
    QVERIFY(!QFileInfo::exists(*first->downloadFullPath()));
    QCOMPARE(h->fakeAnalytics->stepsOf("1001"), QStringList{"Converting/Failed"});

    // Missing tag values.
    const TrackModelPtr second = album->tracks[1];
    // The output of this track does exist, so the missing artist is the only thing that can fail
    // it.
    album->artist.reset();
    QVERIFY(createFile(*second->outputFullPath()));
    auto job2 = std::make_shared<ConvertJob>();
    job2->album = album;
    job2->track = second;
    job2->outputPath = *second->outputFullPath();
    h->fakeConvert->announce(job2);
    QVERIFY(waitUntil([&] { return second->currentState == PS::error; }));
    QCOMPARE(h->fakeAnalytics->stepsOf("1002"), (QStringList{"Adding MetaData/Failed", "Adding MetaData/Failed"}));
    // The values are checked before the tagger is called, so an incomplete set never reaches a
    // file.
    QVERIFY(h->fakeTags->calls.isEmpty());
    QVERIFY(waitUntil([&] { return album->currentState == PS::error; }));
  }

  void largeCoverCopiedOnlyWithCoverDownload_data() {
    QTest::addColumn<bool>("coverDownload");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
  }
  void largeCoverCopiedOnlyWithCoverDownload() {
    QFETCH(bool, coverDownload);
    // Set before queueing, yet the large cover is downloaded in both rows; the setting decides
    // only whether it is copied once finished.
    h->settings().setCoverDownload(coverDownload);
    auto album = queueAlbum(1);
    const DownloadJob large = manager().jobQueue()[1];
    QCOMPARE(large.type, DownloadType::largeCover);
    // The four bytes let the check below tell a real copy from an empty file of the right name.
    QVERIFY(createFile(large.savePath, "jpeg"));
    follow(large)->setState(DownloadState::finished);
    if (coverDownload) {
      // The copy may be made after setState() has returned, so it is awaited, while the other
      // branch checks once.
      QTRY_VERIFY(QFileInfo::exists(*album->originalCoverPath()));
      QCOMPARE(QFileInfo(*album->originalCoverPath()).size(), 4);
    } else {
      // Nothing is done with the state when covers are off: settled at once.
      QVERIFY(!QFileInfo::exists(*album->originalCoverPath()));
    }
  }

  // The free space that counts is the destination's volume's; only when no
  // volume is known to hold the folder are they added up.
  void isDriveFull_data() {
    QTest::addColumn<QList<qint64>>("freeMiB");  // of the volumes "/", "/v1", "/v2", ...
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("full");
    QTest::newRow("plenty") << QList<qint64>{500} << "/music" << false;
    // With 399 MiB free the drive counts as full, while the 450 MiB in total of the row without a
    // folder do not.
    QTest::newRow("just below") << QList<qint64>{399} << "/music" << true;
    QTest::newRow("full destination beside a roomy volume") << QList<qint64>{100, 5000} << "/music" << true;
    // The folder lies under both "/" and "/v1"; the more specific root has to win, so the 5000 MiB
    // count and not the 100.
    QTest::newRow("destination on the roomy volume") << QList<qint64>{100, 5000} << "/v1/music/a" << false;
    QTest::newRow("root is the volume itself") << QList<qint64>{5000, 100} << "/v1" << true;
    // "/v1x" begins with the text "/v1" but is another folder, so it belongs to "/" with its 5000
    // MiB.
    QTest::newRow("a root matches whole names only") << QList<qint64>{5000, 100} << "/v1x/music" << false;
    // Either volume alone would be too small; only the sum, 200 + 250 = 450 MiB, is enough.
    QTest::newRow("no folder: all together") << QList<qint64>{200, 250} << "" << false;
    QTest::newRow("no volumes") << QList<qint64>{} << "/music" << true;
  }
  void isDriveFull() {
    QFETCH(QList<qint64>, freeMiB);
    QFETCH(QString, folder);
    QFETCH(bool, full);
    // The harness's own volumes are dropped so that only those of the row count.
    h->folderPaths().volumes.clear();
    for (int i = 0; i < freeMiB.size(); ++i) {
      const QString root = i == 0 ? QStringLiteral("/") : QStringLiteral("/v%1").arg(i);
      // Shifting by 20 turns MiB into bytes, so 399 becomes 418381824. The total is set to twice
      // the free space.
      h->folderPaths().volumes.append({root, freeMiB[i] << 20, freeMiB[i] << 21});
    }
    QCOMPARE(runTask(library().isDriveFull(folder)), full);
  }

  // An existing folder that cannot be written is not writable; a missing one
  // is made (its parents are not).
  void isDirectoryWritable() {
    QTemporaryDir dir;
    QVERIFY(runTask(LibraryService::isDirectoryWritable(dir.path())));
    // The check must leave nothing behind, hidden files included, in a folder that belongs to the
    // user.
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    QVERIFY(runTask(LibraryService::isDirectoryWritable(fresh)));
    QVERIFY(QFileInfo(fresh).isDir());
    QVERIFY(!runTask(LibraryService::isDirectoryWritable(dir.filePath(QStringLiteral("a/b")))));
    QVERIFY(
        !runTask(LibraryService::isDirectoryWritable(QStringLiteral("/proc"))));  // exists, refuses files even to root
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(locked));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (::geteuid() != 0) QVERIFY(!runTask(LibraryService::isDirectoryWritable(locked)));  // root writes anywhere
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void fullDiskStopsTheAlbum() {
    // 100 MiB free on a volume of 1 TiB. The casts come before the shifts because 1 << 40 does not
    // fit in an int.
    h->folderPaths().volumes = {{"/", qint64(100) << 20, qint64(1) << 40}};
    auto album = queueAlbum(2);
    // One dialog for the whole album, not one for each of its tracks.
    QCOMPARE(h->dialogs->diskSpaceErrors, 1);
    QVERIFY(manager().jobQueue().isEmpty());
    QCOMPARE(album->currentState, PS::error);
    QCOMPARE(album->tracks[0]->currentState, PS::error);
    QCOMPARE(album->tracks[1]->currentState, PS::error);
    // An album stopped with an error still counts as one to download.
    QCOMPARE(downloadLists().toDownloadCount(), 1);
  }

  // The same store album twice lowers the limit to 1 until nothing is in progress.
  void albumQueuedTwiceLowersTheLimit() {
    runTask(downloadQueue().updateConcurrentDl(3));
    auto first = makeAlbum(h->music(), 1);
    auto second = makeAlbum(h->music(), 1);
    // The two albums share the store id and differ in format, so they remain two entries in the
    // list.
    second->selectedFormat = second->format = "MP3";
    downloadLists().appendToDownloadList({first, second});
    QSignalSpy limit(&downloadQueue(), &DownloadQueueService::simultaneousDownloadsChanged);
    runTask(downloadQueue().downloadProducts());
    QCOMPARE(downloadQueue().simultaneousDownloads(), 1);
    QCOMPARE(manager().maxConcurrentDownloads(), 1);
    QVERIFY(downloadQueue().concurrencyLowered());
    QCOMPARE(downloadQueue().savedConcurrentDownloads(), 3);

    // A second pair while lowered keeps the saved limit.
    auto third = makeAlbum(h->music(), 1, 2), fourth = makeAlbum(h->music(), 1, 2);
    downloadLists().appendToDownloadList({third, fourth});
    runTask(downloadQueue().downloadProducts());
    // Saving the current limit again at this point would store the lowered 1, and the user's 3
    // would be lost.
    QCOMPARE(downloadQueue().savedConcurrentDownloads(), 3);

    // The states are written straight into the models, which tells no service. refreshListCount()
    // makes the lists count anew, and that is when the queue sees that nothing is in progress and
    // restores the limit.
    for (const auto& a : downloadLists().downloadList()) a->currentState = PS::finished;
    downloadLists().refreshListCount();
    QCOMPARE(downloadQueue().simultaneousDownloads(), 3);
    QCOMPARE(manager().maxConcurrentDownloads(), 3);
    QVERIFY(!downloadQueue().concurrencyLowered());
  }

  // A limit the user chooses while the limit is lowered applies at once and
  // stays once the lowering ends (it used to fall back to the older one).
  void limitChosenWhileLoweredStays() {
    runTask(downloadQueue().updateConcurrentDl(3));
    auto first = makeAlbum(h->music(), 1);
    auto second = makeAlbum(h->music(), 1);
    second->selectedFormat = second->format = "MP3";
    downloadLists().appendToDownloadList({first, second});
    runTask(downloadQueue().downloadProducts());
    QVERIFY(downloadQueue().concurrencyLowered());

    runTask(downloadQueue().updateConcurrentDl(5));
    QCOMPARE(manager().maxConcurrentDownloads(), 5);
    // Ending the lowering must not bring back the 3 saved at its start, since the 5 was chosen
    // after it.
    for (const auto& a : downloadLists().downloadList()) a->currentState = PS::finished;
    downloadLists().refreshListCount();
    QVERIFY(!downloadQueue().concurrencyLowered());
    QCOMPARE(downloadQueue().simultaneousDownloads(), 5);
    QCOMPARE(manager().maxConcurrentDownloads(), 5);
  }

  void listOperations() {
    auto a = makeAlbum(h->music(), 1, 1), b = makeAlbum(h->music(), 1, 2), c = makeAlbum(h->music(), 1, 3);
    // The mixed case shows that sorting goes by character code: "C" comes before "a" and "b". Each
    // further call turns the order round, so the third gives the same result as the first.
    a->title = "b";
    b->title = "C";
    c->title = "a";
    a->currentState = PS::finished;
    b->currentState = PS::error;
    downloadLists().appendToDownloadList({a, b, c});
    auto titles = [&] {
      QStringList t;
      for (const auto& x : downloadLists().downloadList()) t << x->title;
      return t;
    };
    listEditing().sortByTitle();
    QCOMPARE(titles(), (QStringList{"C", "a", "b"}));
    listEditing().sortByTitle();
    QCOMPARE(titles(), (QStringList{"b", "a", "C"}));
    listEditing().sortByTitle();
    QCOMPARE(titles(), (QStringList{"C", "a", "b"}));

    runTask(listEditing().clearFinished());
    // Albums in error are cleared along with the finished ones: "b" was finished, "C" had failed,
    // and only the idle "a" remains.
    QCOMPARE(titles(), QStringList{"a"});

    auto waiting = makeAlbum(h->music(), 1, 4);
    downloadLists().setAwaitingList({waiting});
    downloadLists().refreshListCount();
    QCOMPARE(downloadLists().awaitingCount(), 1);
    runTask(listEditing().removeAlbum(waiting));
    QCOMPARE(downloadLists().awaitingCount(), 0);
    // Removing a waiting album also marks the album itself as finished, which anyone still holding
    // the pointer will see.
    QCOMPARE(waiting->currentState, PS::finished);

    downloadLists().setAwaitingList({makeAlbum(h->music(), 1, 5)});
    QSignalSpy paused(&downloadQueue(), &DownloadQueueService::isPausedChanged);
    runTask(downloadQueue().pauseAllDownloads());
    QVERIFY(downloadQueue().isPaused() && manager().allPaused());
    runTask(downloadQueue().downloadProducts());
    QVERIFY(!downloadQueue().isPaused());
    QVERIFY(manager().allPaused());  // the manager's own pause stays until resumed
    runTask(downloadQueue().resumeAllDownloads());
    // Two signals for three calls: the pause sets the flag and the start clears it, so the resume
    // finds it already cleared and sends nothing.
    QCOMPARE(paused.size(), 2);

    // Clears both lists at once, empties the converter's work and leaves no album in the history.
    runTask(downloadQueue().clearQueued());
    QVERIFY(downloadLists().downloadList().isEmpty() && downloadLists().awaitingList().isEmpty());
    QCOMPARE(h->fakeConvert->clears, 1);
    QVERIFY(runTask(h->database->getHistory()).isEmpty());
  }

  // Where the services meet, a failed conversion reaches the analytics step log.
  void conversionStepsReachAnalytics() {
    Registry registry;
    ServicesBindings::dependencies(registry);
    RecordingAnalytics* analytics = nullptr;
    // Registered after the real bindings so that the recording object is the one handed out. The
    // registry owns it; the raw pointer kept here is usable only as long as the registry lives.
    registry.lazyPut<AnalitycsService>([&](Registry&) -> std::unique_ptr<AnalitycsService> {
      auto made = std::make_unique<RecordingAnalytics>();
      analytics = made.get();
      return made;
    });
    auto& convert = registry.find<AudioConvertService>();
    auto album = makeAlbum(h->music(), 1);
    album->tracks[0]->selectedFormat = "OGG";
    album->tracks[0]->downloadFolder = h->music();
    album->tracks[0]->downloadFilename = "1.flac";
    auto job = std::make_shared<ConvertJob>();
    job->album = album;
    job->track = album->tracks[0];
    // The test never writes 1.flac, so the conversion has no source file to work on.
    runTask(convert.convert(job));
    // Still null if the registry never built the recorder; checking it first avoids reading
    // through a null pointer on the next line.
    QVERIFY(analytics);
    QCOMPARE(analytics->stepsOf("1001"), QStringList{"Converting/Failed"});
  }

  // The awaiting list's review: the first format chosen goes to every waiting
  // album and becomes the default; "Add to queue" refuses a folder that cannot
  // be written, moves the albums and saves them, and starts them at once only
  // when downloads are running.
  void addToQueue_data() {
    QTest::addColumn<bool>("running");
    QTest::newRow("nothing running: moved only") << false;
    QTest::newRow("downloads running: started with them") << true;
  }
  void addToQueue() {
    QFETCH(bool, running);
    h->settings().setIsFirstLaunch(true);
    if (running) queueAlbum();
    // 1 when queueAlbum() has run and 0 otherwise, so the later checks hold for both rows.
    const qsizetype before = downloadLists().downloadList().size();
    const AlbumList waiting{makeAlbum(h->music(), 2, 2), makeAlbum(h->music(), 1, 3), makeAlbum(h->music(), 2, 4)};
    downloadLists().setAwaitingList(waiting);
    downloadLists().refreshListCount();
    QueueAdmission admission(h->registry);
    QVERIFY(admission.isFirstLaunch());

    // Connected before the format changes. The first choice has to announce each of the three
    // rows, and only the roles that depend on the format.
    QSignalSpy rows(downloadLists().awaitingListModel(), &QAbstractItemModel::dataChanged);
    runTask(admission.updateAlbumFormat(waiting[1], "MP3"));
    QVERIFY(!admission.isFirstLaunch());
    QCOMPARE(h->settings().defaultAudioFormat(), "MP3");
    for (const AlbumModelPtr& album : waiting) {
      QCOMPARE(album->format, "MP3");
      for (const TrackModelPtr& track : album->tracks) QCOMPARE(track->selectedFormat, "MP3");
    }
    QCOMPARE(rows.size(), 3);
    for (const auto& change : rows) QCOMPARE(change.at(2).value<QList<int>>(), AlbumListModel::formatRoles());
    // Later choices change one album and not the default.
    runTask(admission.updateAlbumFormat(waiting[0], "AAC"));
    QCOMPARE(waiting[0]->format, "AAC");
    QCOMPARE(waiting[2]->format, "MP3");
    QCOMPARE(h->settings().defaultAudioFormat(), "MP3");

    // A file where the folder should be: the dialog, and nothing moves.
    QFile blocker(h->dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    // The result is an optional count, so the negation tests for a refusal and not for a count of
    // 0. A path below a regular file can neither exist nor be made, whatever rights the process
    // has.
    QVERIFY(!runTask(admission.addToQueue(h->dir.filePath("file/sub"))));
    QCOMPARE(h->dialogs->folderNotWritableErrors, 1);
    QCOMPARE(downloadLists().awaitingList(), waiting);

    const QString folder = h->dir.filePath("Chosen");
    int announced = 0;
    // The -1 stands for a refusal and cannot be mistaken for a count. The callback must receive
    // the same 3 that the call returns.
    QCOMPARE(runTask(admission.addToQueue(folder, [&](int n) { announced = n; })).value_or(-1), 3);
    QCOMPARE(announced, 3);
    QVERIFY(downloadLists().awaitingList().isEmpty());
    QCOMPARE(downloadLists().awaitingCount(), 0);
    // Skips the album that was already running; the new ones stand behind it in the order they
    // were waiting.
    QCOMPARE(downloadLists().downloadList().mid(before), waiting);
    for (const AlbumModelPtr& album : waiting) QCOMPARE(album->baseFolder, folder);
    QCOMPARE(h->fakeAnalytics->stepsOf("3001"), QStringList{"Add2Queue/Ready"});
    QCOMPARE(runTask(h->database->getHistory()).size(), before + 3);
    // With nothing running the albums are only moved and stay idle; beside a running download they
    // are started and become pending.
    QCOMPARE(waiting[0]->currentState, running ? PS::pending : PS::idle);
  }

  // States that describe work under way mean nothing after a restart and go back to idle, while
  // results already reached are kept.
  void resetStateAfterRestart() {
    auto album = makeAlbum(h->music(), 5);
    album->currentState = PS::inprogress;
    const QList<PS> before{PS::finished, PS::error, PS::canceled, PS::pending, PS::addingMetadata};
    // Each of the five tracks gets one state: finished, error and canceled must survive, pending
    // and addingMetadata must become idle.
    for (int i = 0; i < 5; ++i) album->tracks[i]->currentState = before[i];
    auto done = makeAlbum(h->music(), 1, 2);
    done->currentState = PS::error;
    downloadLists().appendToDownloadList({album, done});
    runTask(downloadQueue().resetState());
    QCOMPARE(album->currentState, PS::idle);
    QList<PS> after;
    for (const auto& t : album->tracks) after << t->currentState;
    QCOMPARE(after, (QList<PS>{PS::finished, PS::error, PS::canceled, PS::idle, PS::idle}));
    QCOMPARE(done->currentState, PS::error);
  }
};

// Builds a main() around a QCoreApplication, which supplies the event loop the waits depend on
// without needing a display. The moc file is included below because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDownloadService)
#include "test_download_service.moc"
