// The awaiting screen's rules without a view, on the real services: formats
// and the first-launch rule, the format menu, removals and their cascades,
// the folder choice and "Add to queue".

#include "core/app_localizations.h"
#include "core/ui/toasts.h"
#include "log_capture.h"
#include "orchestration_harness.h"
#include "platform/file_chooser.h"
#include "services/download/file_checks.h"
#include "services/download/purchase_intake.h"
#include "store_fixtures.h"
#include "views/awaiting/awaiting_controller.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace zd;
using namespace zd::test;
namespace fx = zd::test::fixtures;

namespace {
QStringList ids(const AlbumList& albums) {
  QStringList out;
  for (const auto& a : albums) out << a->id;
  return out;
}

QStringList trackIds(const AlbumModelPtr& album) {
  QStringList out;
  for (const auto& t : album->tracks) out << t->trackId;
  return out;
}

}  // namespace

class TestAwaitingController : public QObject {
  Q_OBJECT
  std::unique_ptr<OrchestrationHarness> h;
  std::unique_ptr<PluginGuard<platform::FileChooser>> chooser;
  std::unique_ptr<AwaitingController> c;

  FakeFileChooser& picker() { return static_cast<FakeFileChooser&>(*chooser->plugin); }
  DownloadListsService& downloadLists() { return *h->lists; }
  DownloadQueueServiceImpl& downloadQueue() { return *h->queue; }
  ListEditingService& listEditing() { return *h->editing; }
  PurchaseIntakeServiceImpl& purchaseIntake() { return *h->intake; }
  LibraryServiceImpl& library() { return *h->library; }
  TrackPipelineService& pipeline() { return *h->pipeline; }
  ExtrasService& extras() { return *h->extras; }

  // Albums as the intake makes them; change edits the store's answer first.
  AlbumList albums(int count, int tracks = 2, qint64 first = 1, const std::function<void(Json&)>& change = {}) {
    Json token = fx::tokenJson(QStringLiteral("p"), count, tracks, QStringLiteral("http://127.0.0.1:9"), first);
    if (change) change(token);
    return intake::buildAlbums({Token::fromJson(token)}, QStringLiteral("FLAC"), h->music());
  }
  // As the intake leaves them: listed and counted.
  void putWaiting(const AlbumList& list) {
    downloadLists().setAwaitingList(list);
    downloadLists().refreshListCount();
  }
  Toasts& toasts() { return h->registry.find<Toasts>(); }
  void makeController() {
    c = std::make_unique<AwaitingController>(*h->lists, *h->editing, *h->library, *h->queue, *h->database,
                                             &h->registry.find<AnalitycsService>(), *h->dialogs, toasts());
    runTask(c->init());
  }

 private Q_SLOTS:
  // Texts are checked in English; without a catalogue they would read as their ids.
  void initTestCase() { AppLocalizations::instance().setLocale(QStringLiteral("en"), QStringLiteral("US")); }
  void init() {
    h = std::make_unique<OrchestrationHarness>();
    chooser = std::make_unique<PluginGuard<platform::FileChooser>>(std::make_shared<FakeFileChooser>());
    makeController();
  }
  void cleanup() {
    c.reset();
    chooser.reset();
    h.reset();
  }

  void loadsTheStoredChoices() {
    QCOMPARE(c->destinationFolder(), h->music());
    QVERIFY(!c->isFirstLaunch());
    QCOMPARE(c->audioFormats().size(), AudioFormat::getAudioFormats().size());
    QCOMPARE(c->formatMenuIcon(), QStringLiteral("arrow_drop_down"));
    c->formatMenuOpened();
    QCOMPARE(c->formatMenuIcon(), QStringLiteral("arrow_drop_up"));
    c->formatMenuClosed();
    QCOMPARE(c->formatMenuIcon(), QStringLiteral("arrow_drop_down"));
  }

  // The first format ever chosen, in any album, goes to every album and is
  // stored as the default; the first launch ends.
  void firstLaunchFormatForAll() {
    h->settings().setIsFirstLaunch(true);
    putWaiting(albums(3));
    makeController();
    QVERIFY(c->isFirstLaunch());
    QVERIFY(!c->canAddToQueue());
    QSignalSpy canAdd(c.get(), &AwaitingController::canAddToQueueChanged);

    runTask(c->updateAlbumFormat(downloadLists().awaitingList()[1]->id, QStringLiteral("MP3")));
    QVERIFY(!c->isFirstLaunch());
    QVERIFY(c->canAddToQueue());
    QCOMPARE(canAdd.size(), 1);
    for (const auto& album : downloadLists().awaitingList()) {
      QCOMPARE(album->format, QStringLiteral("MP3"));
      for (const auto& t : album->tracks) QCOMPARE(t->selectedFormat, QStringLiteral("MP3"));
    }
    QCOMPARE(h->settings().defaultAudioFormat(), QStringLiteral("MP3"));
    QCOMPARE(h->settings().isFirstLaunch(), false);

    // From now on a choice is the album's alone.
    runTask(c->updateAlbumFormat(downloadLists().awaitingList()[0]->id, QStringLiteral("FLAC CD")));
    QCOMPARE(downloadLists().awaitingList()[0]->format, QStringLiteral("FLAC CD"));
    QCOMPARE(downloadLists().awaitingList()[2]->format, QStringLiteral("MP3"));
    QCOMPARE(h->settings().defaultAudioFormat(), QStringLiteral("MP3"));
  }

  void formatMenu_data() {
    QTest::addColumn<bool>("hiRes");
    QTest::addColumn<QStringList>("entries");
    const QStringList cd{"[CD Quality]", "FLAC CD", "ALAC CD", "AIFF CD", "WAV CD"};
    const QStringList lossy{"[Lossy]", "MP3", "AAC"};
    QTest::newRow("CD album") << false << cd + lossy;
    QTest::newRow("hi-res album") << true << QStringList{"[Lossless]", "FLAC", "ALAC", "AIFF", "WAV"} + cd + lossy;
  }
  // Headers cannot be chosen; entries show the label and choose the name.
  void formatMenu() {
    QFETCH(bool, hiRes);
    QFETCH(QStringList, entries);
    QStringList got;
    for (const QVariant& v : c->formatMenu(hiRes)) {
      const QVariantMap e = v.toMap();
      got << (e.value("header").toBool() ? "[" + e.value("text").toString() + "]" : e.value("value").toString());
      if (!e.value("header").toBool())
        QCOMPARE(e.value("text").toString(), AudioFormat::byName(e.value("value").toString())->label);
    }
    QCOMPARE(got, entries);
    QVERIFY(c->otherFormats().isEmpty());
  }

  // Removal of tracks, CDs and extras, and when it takes the album with it.
  void removals() {
    // Album 1: one CD of two tracks and an extra. Album 2: two CDs, the
    // second holding one track.
    AlbumList waiting = albums(1, 2);
    waiting += albums(1, 3, 2, [](Json& t) { t["metadata"]["tracks"][2]["track_disc"] = 2; });
    QCOMPARE(waiting[1]->cdCount, 2);
    putWaiting(waiting);
    const AlbumModelPtr one = waiting[0];
    const AlbumModelPtr two = waiting[1];
    QCOMPARE(downloadLists().awaitingCount(), 2);

    c->removeGoodie(one->id, 0);
    QVERIFY(one->goodies.isEmpty());
    QCOMPARE(ids(downloadLists().awaitingList()), ids(waiting));  // an album without extras stays

    c->removeTrack(one->id, one->tracks[0]->trackId);
    QCOMPARE(one->tracks.size(), 1);
    c->removeTrack(one->id, QStringLiteral("no such track"));
    QCOMPARE(one->tracks.size(), 1);

    c->removeCd(two->id, 2);
    QCOMPARE(trackIds(two).size(), 2);
    QCOMPARE(ids(downloadLists().awaitingList()), ids(waiting));

    c->removeTrack(one->id, one->tracks[0]->trackId);  // its last track
    QTRY_COMPARE(ids(downloadLists().awaitingList()), QStringList{two->id});
    c->removeCd(two->id, 1);  // its remaining CD
    QTRY_COMPARE(downloadLists().awaitingCount(), 0);
    QVERIFY(downloadLists().downloadList().isEmpty());
  }

  void removeProductAndClose() {
    putWaiting(albums(2));
    const AlbumList waiting = downloadLists().awaitingList();
    c->removeProduct(waiting[0]->id);
    QTRY_COMPARE(ids(downloadLists().awaitingList()), QStringList{waiting[1]->id});
    // Closing discards the rest without touching the queue or the history.
    downloadLists().setDownloadList(albums(1, 1, 9));
    c->clearAwaitingQueue();
    QCOMPARE(downloadLists().awaitingCount(), 0);
    QVERIFY(downloadLists().awaitingList().isEmpty());
    QCOMPARE(downloadLists().downloadList().size(), 1);
  }

  void selectDownloadFolder_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("answer");  // "": cancelled
    QTest::addColumn<QString>("openedIn");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("dialogs");
    QTest::newRow("picked") << "Music"
                            << "Picked"
                            << "Music"
                            << "Picked" << 0;
    QTest::newRow("cancelled") << "Music"
                               << ""
                               << "Music"
                               << "Music" << 0;
    QTest::newRow("vanished folder, cancelled") << "Gone"
                                                << ""
                                                << "Downloads"
                                                << "Downloads" << 0;
    QTest::newRow("vanished folder, picked") << "Gone"
                                             << "Picked"
                                             << "Downloads"
                                             << "Picked" << 0;
    QTest::newRow("unwritable pick") << "Music"
                                     << "/proc"
                                     << "Music"
                                     << "Music" << 1;
  }
  // Names are folders of the test's profile; "/proc" exists and takes no
  // files, even from root.
  void selectDownloadFolder() {
    QFETCH(QString, stored);
    QFETCH(QString, answer);
    QFETCH(QString, openedIn);
    QFETCH(QString, result);
    QFETCH(int, dialogs);
    const auto path = [this](const QString& name) {
      return name.startsWith('/') ? name : h->dir.path() + QLatin1Char('/') + name;
    };
    QDir().mkpath(path(QStringLiteral("Music")));
    QDir().mkpath(path(QStringLiteral("Picked")));
    h->settings().setStorageLocation(path(stored));
    makeController();
    picker().answer = answer.isEmpty() ? std::nullopt : std::optional<QString>(path(answer));
    runTask(c->selectDownloadFolder());
    QCOMPARE(picker().startedIn, QStringList{path(openedIn)});
    QCOMPARE(c->destinationFolder(), path(result));
    QCOMPARE(h->dialogs->folderNotWritableErrors, dialogs);
    // The choice lives in the screen only.
    QCOMPARE(h->settings().storageLocation(), path(stored));
  }

  void addToQueueUnwritable() {
    putWaiting(albums(2));
    h->settings().setStorageLocation(h->dir.path() + QStringLiteral("/missing/parent"));
    makeController();
    runTask(c->addToQueue());
    QCOMPARE(h->dialogs->folderNotWritableErrors, 1);
    QCOMPARE(downloadLists().awaitingCount(), 2);
    QVERIFY(downloadLists().downloadList().isEmpty());
    QVERIFY(c->canAddToQueue());
  }

  void addToQueue_data() {
    QTest::addColumn<bool>("running");
    QTest::newRow("nothing runs: the albums wait") << false;
    QTest::newRow("downloads run: the albums start") << true;
  }
  // The albums move with the chosen folder, the history is saved, a toast
  // tells how many; they start at once only when downloads run.
  void addToQueue() {
    QFETCH(bool, running);
    h->manager->setMaxConcurrentDownloads(0);
    if (running) {
      downloadLists().setDownloadList(albums(1, 1, 9));
      runTask(downloadQueue().downloadProducts());
      QCOMPARE(downloadLists().inProgressCount(), 1);
    }
    const int before = downloadLists().downloadList().size();
    AlbumList waiting = albums(3, 2);
    putWaiting(waiting);
    QSignalSpy toast(&toasts(), &Toasts::changed);
    runTask(c->addToQueue());

    QCOMPARE(downloadLists().awaitingCount(), 0);
    QCOMPARE(downloadLists().downloadList().size(), before + 3);
    for (const auto& a : waiting) {
      QCOMPARE(a->baseFolder, h->music());
      QCOMPARE(a->currentState, running ? ProductState::pending : ProductState::idle);
    }
    QVERIFY(toasts().isShown());
    QCOMPARE(toasts().message(), QStringLiteral("3 products added"));
    QCOMPARE(toasts().title(), QStringLiteral("Info"));
    QCOMPARE(h->fakeAnalytics->steps.size(), 6);
    QCOMPARE(h->fakeAnalytics->steps[0].step, QStringLiteral("Add2Queue"));
    const AlbumList stored = runTask(h->database->getHistory());
    QCOMPARE(stored.size(), before + 3);
    toasts().hide();
  }

  // What is already in the destination folder in the album's format shows in
  // the review as downloaded and is not queued: an album whose every track
  // is recorded and unchanged on the disk, unless the user asks for it
  // again; of an album partly there, or with a changed file, only the rest.
  void alreadyDownloadedInTheReview() {
    const AlbumList waiting = albums(3, 2);
    DownloadRecord record;
    const QDir music(h->music());
    QVERIFY(music.mkpath("kept"));
    auto keep = [&](const AlbumModelPtr& album, int track, const QByteArray& bytes) {
      const QString relative = QStringLiteral("kept/%1-%2.flac").arg(album->zembraId).arg(track);
      QFile f(music.filePath(relative));
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
      f.close();
      const auto digest = fileChecks::digestOf(f.fileName());
      QVERIFY(digest);
      record.put({album->zembraId, album->tracks[track]->trackId, "FLAC", relative, digest->size, digest->sha256});
    };
    keep(waiting[0], 0, "one");
    keep(waiting[0], 1, "two");
    keep(waiting[1], 1, "three");
    keep(waiting[2], 0, "four");
    keep(waiting[2], 1, "five");
    h->database->saveDownloadRecord(record);
    // Changed on the disk, same size: its checksum differs from the record.
    QFile changed(music.filePath(QStringLiteral("kept/%1-1.flac").arg(waiting[2]->zembraId)));
    QVERIFY(changed.open(QIODevice::WriteOnly) && changed.write("FIVE") == 4);
    changed.close();

    putWaiting(waiting);
    QVERIFY(waitUntil([&] { return waiting[0]->currentState == ProductState::finished; }));
    QVERIFY(waitUntil([&] { return waiting[1]->tracks[1]->currentState == ProductState::finished; }));
    QVERIFY(waitUntil([&] { return waiting[2]->tracks[0]->currentState == ProductState::finished; }));
    QCOMPARE(waiting[1]->currentState, ProductState::idle);
    QCOMPARE(waiting[2]->currentState, ProductState::idle);
    QCOMPARE(waiting[2]->tracks[1]->currentState, ProductState::idle);
    // Still shown in the review, with its own state, but not counted to add.
    QCOMPARE(c->albums()->rowCount(), 3);
    QCOMPARE(c->albums()->index(0, 0).data(AlbumListModel::StateRole).toInt(), int(ProductState::finished));
    QCOMPARE(c->awaitingCount(), 2);

    // Asked for again: everything of it is downloaded.
    c->downloadAgain(waiting[0]->id);
    QCOMPARE(waiting[0]->currentState, ProductState::idle);
    QCOMPARE(waiting[0]->tracks[0]->currentState, ProductState::idle);
    QCOMPARE(c->awaitingCount(), 3);

    h->manager->setMaxConcurrentDownloads(0);
    runTask(c->addToQueue());
    QCOMPARE(ids(downloadLists().downloadList()), ids(waiting));
    QCOMPARE(waiting[0]->tracks[0]->currentState, ProductState::idle);
    QCOMPARE(waiting[1]->tracks[1]->currentState, ProductState::finished);
    QCOMPARE(waiting[1]->tracks[1]->outputFolder, music.filePath("kept"));
    QCOMPARE(waiting[1]->tracks[1]->size, QStringLiteral("5"));
    QCOMPARE(waiting[2]->tracks[1]->currentState, ProductState::idle);
  }

  // Without "download again", an album already there leaves the review
  // without being queued.
  void alreadyDownloadedIsNotQueued() {
    const AlbumList waiting = albums(2, 1);
    DownloadRecord record;
    QVERIFY(QDir(h->music()).mkpath("kept"));
    QFile f(h->music() + "/kept/a.flac");
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("audio") == 5);
    f.close();
    const auto digest = fileChecks::digestOf(f.fileName());
    QVERIFY(digest);
    record.put({waiting[0]->zembraId, waiting[0]->tracks[0]->trackId, "FLAC", "kept/a.flac", 5, digest->sha256});
    h->database->saveDownloadRecord(record);
    putWaiting(waiting);
    h->manager->setMaxConcurrentDownloads(0);
    runTask(c->addToQueue());
    QCOMPARE(ids(downloadLists().downloadList()), QStringList{waiting[1]->id});
    QVERIFY(downloadLists().awaitingList().isEmpty());
    QCOMPARE(toasts().message(), QStringLiteral("1 products added"));
    toasts().hide();
  }
};

QTEST_MAIN(TestAwaitingController)
#include "test_awaiting_controller.moc"
