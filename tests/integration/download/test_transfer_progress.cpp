// Transfer progress of real downloads from a local server, published through
// the album list model: throttled, with the progress roles named, and the
// speed back to 0 once nothing arrives any more.

#include "core/download_manager/download_manager.h"
#include "core/json.h"
#include "download_test_helpers.h"
#include "headless/json_events.h"
#include "services/download/album_list_model.h"
#include "services/download/album_rows.h"
#include "services/download/transfer_progress.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <limits>

using namespace zd;
using namespace zd::test;
using namespace std::chrono_literals;

class TestTransferProgress : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void publishesThrottledProgress() {
    QTemporaryDir dir;
    FileServer server;
    QVERIFY(server.start());
    // Two tracks of one album, about a second each, in pieces every 10 ms.
    const qint64 size = 150000;
    FileServer::Faults drip;
    drip.dripBytes = 1500;
    drip.dripIntervalMs = 10;
    auto album = std::make_shared<AlbumModel>();
    album->id = QStringLiteral("a");
    for (const QString& id : {QStringLiteral("1"), QStringLiteral("2")}) {
      server.addFile(QLatin1Char('/') + id, FileServer::makeContent(size), drip);
      auto track = std::make_shared<TrackModel>();
      track->trackId = id;
      album->tracks.append(track);
    }
    AlbumListModel model;
    model.setAlbums({album});
    TransferProgress progress(&model);
    progress.setSpeedWindow(500ms);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    double fastest = 0;
    connect(&progress, &TransferProgress::downloadSpeedChanged, this,
            [&]() { fastest = std::max(fastest, progress.downloadSpeed()); });

    DownloadManager manager;
    int finished = 0;
    manager.taskStream().listen(this, [&](const DownloadManager::TaskPtr& task) {
      progress.follow(task, album, album->tracks.at(task->job().id->toInt() - 1));
      connect(task.get(), &DownloadTask::stateChanged, this, [&](DownloadState s) {
        if (s == DownloadState::finished) ++finished;
      });
    });
    QElapsedTimer clock;
    clock.start();
    for (const QString& id : {QStringLiteral("1"), QStringLiteral("2")})
      manager.addJob({server.url(QLatin1Char('/') + id), dir.filePath(id), DownloadType::track, album, id});
    QTRY_COMPARE_WITH_TIMEOUT(finished, 2, 20000);
    const qint64 elapsed = clock.elapsed();

    // Hundreds of pieces arrived; the row changed at most once per interval.
    QVERIFY2(changes.size() >= 3, qPrintable(QString::number(changes.size())));
    QVERIFY2(changes.size() <= elapsed / TransferProgress::kInterval.count() + 2,
             qPrintable(QStringLiteral("%1 changes in %2 ms").arg(changes.size()).arg(elapsed)));
    for (const auto& change : changes) QCOMPARE(change.at(2).value<QList<int>>(), AlbumListModel::progressRoles());
    QVERIFY(fastest > 0);

    // Once the last bytes are published, the counts are whole.
    QTRY_COMPARE(model.data(model.index(0), AlbumListModel::BytesReceivedRole).toLongLong(), 2 * size);
    QCOMPARE(model.data(model.index(0), AlbumListModel::BytesTotalRole).toLongLong(), 2 * size);
    QVERIFY(!model.data(model.index(0), AlbumListModel::BytesTotalIsEstimateRole).toBool());
    const QVariantList tracks = model.data(model.index(0), AlbumListModel::TrackProgressRole).toList();
    QCOMPARE(tracks.size(), 2);
    QCOMPARE(tracks[1].value<TrackTransfer>().bytesReceived, size);
    QCOMPARE(tracks[1].value<TrackTransfer>().bytesTotal.toLongLong(), size);

    // Nothing arrives any more: the speeds go back to 0 and publishing stops.
    QTRY_COMPARE(progress.downloadSpeed(), 0.0);
    QCOMPARE(model.data(model.index(0), AlbumListModel::DownloadSpeedRole).toDouble(), 0.0);
    const qsizetype settled = changes.size();
    QTest::qWait(300);
    QCOMPARE(changes.size(), settled);
  }

  // A server that announces a length no file has (here 9,223,372,036,854,775,000
  // bytes): the length is unknown, and the album's totals, in the list and in
  // the headless progress events, stay between 0 and what the files really
  // hold while the other tracks download.
  void absurdLengthsKeepTotalsSane_data() {
    QTest::addColumn<QList<qint64>>("announced");  // per track; 0: the true size
    const qint64 absurd = 9223372036854775000LL;
    QTest::newRow("one absurd") << QList<qint64>{absurd, 0, 0};
    QTest::newRow("two absurd") << QList<qint64>{0, absurd, absurd};
    QTest::newRow("just above 1 TiB") << QList<qint64>{(qint64(1) << 40) + 1, 0, 0};
  }
  void absurdLengthsKeepTotalsSane() {
    QFETCH(QList<qint64>, announced);
    QTemporaryDir dir;
    FileServer server;
    QVERIFY(server.start());
    const qint64 size = 60000;
    auto album = std::make_shared<AlbumModel>();
    album->id = QStringLiteral("a");
    for (int i = 0; i < announced.size(); ++i) {
      FileServer::Faults faults;
      faults.dripBytes = 3000;
      faults.dripIntervalMs = 20;
      if (announced[i] > 0) faults.lengthDelta = announced[i] - size;
      const QString id = QString::number(i + 1);
      server.addFile(QLatin1Char('/') + id, FileServer::makeContent(size), faults);
      auto track = std::make_shared<TrackModel>();
      track->trackId = id;
      track->trackNumber = i + 1;
      album->tracks.append(track);
    }
    AlbumListModel model;
    model.setAlbums({album});
    TransferProgress progress(&model);
    FILE* out = std::tmpfile();
    QVERIFY(out);
    JsonEvents json(out);
    const qint64 whole = size * announced.size();
    QList<AlbumTransfer> seen;
    connect(&model, &QAbstractItemModel::dataChanged, this, [&]() {
      seen << albumTransfer(*album);
      json.update({album});
    });

    DownloadManager manager;
    manager.setMaxConcurrentDownloads(3);
    int ended = 0;
    manager.taskStream().listen(this, [&](const DownloadManager::TaskPtr& task) {
      progress.follow(task, album, album->tracks.at(task->job().id->toInt() - 1));
      connect(task.get(), &DownloadTask::stateChanged, this, [&](DownloadState s) {
        if (s == DownloadState::finished || s == DownloadState::failed) ++ended;
      });
    });
    for (const auto& track : album->tracks)
      manager.addJob({server.url(QLatin1Char('/') + track->trackId), dir.filePath(track->trackId), DownloadType::track,
                      album, track->trackId});
    QTRY_COMPARE_WITH_TIMEOUT(ended, int(announced.size()), 20000);
    QTest::qWait(1100);  // the headless events tell progress once a second
    json.update({album});

    QVERIFY(!seen.isEmpty());
    for (const AlbumTransfer& t : seen) {
      QVERIFY2(t.received >= 0 && t.received <= whole, qPrintable(QString::number(t.received)));
      QVERIFY2(t.total >= 0 && t.total <= whole, qPrintable(QString::number(t.total)));
    }
    for (const auto& track : album->tracks) {
      if (announced[track->trackNumber - 1] > 0) QCOMPARE(track->bytesTotal, std::optional<qint64>());
    }
    std::fflush(out);
    std::rewind(out);
    QByteArray all;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) all.append(buffer, qsizetype(n));
    std::fclose(out);
    int progressEvents = 0;
    for (const QByteArray& line : all.split('\n')) {
      if (line.isEmpty()) continue;
      const Json event = parseJson(line);
      if (event.at("event") != "progress") continue;
      ++progressEvents;
      const qint64 received = event.at("received").get<qint64>();
      const qint64 total = event.at("total").get<qint64>();
      QVERIFY2(received >= 0 && received <= whole, line.constData());
      QVERIFY2(total >= 0 && total <= whole, line.constData());
    }
    QVERIFY2(progressEvents >= 2, all.constData());
  }

  // Sizes summed into an album's totals are held at the largest value, never
  // wrapped round into a negative count, the estimate for the tracks still
  // to come included.
  void albumSumsSaturate() {
    const qint64 max = std::numeric_limits<qint64>::max();
    AlbumModel album;
    for (const std::optional<qint64> total : {std::optional<qint64>(max / 2 + 1), std::optional<qint64>(max / 2 + 1),
                                              std::optional<qint64>(), std::optional<qint64>(-5)}) {
      auto track = std::make_shared<TrackModel>();
      track->bytesTotal = total;
      track->bytesReceived = max / 2 + 1;
      album.tracks.append(track);
    }
    const AlbumTransfer t = albumTransfer(album);
    QCOMPARE(t.received, max);
    QCOMPARE(t.total, max);
    QVERIFY(t.totalIsEstimate);
  }
};

QTEST_GUILESS_MAIN(TestTransferProgress)
#include "test_transfer_progress.moc"
