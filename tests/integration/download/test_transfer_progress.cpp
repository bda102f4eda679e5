// Transfer progress of real downloads from a local server, published through
// the album list model: throttled, with the progress roles named, and the
// speed back to 0 once nothing arrives any more.

#include "core/download_manager/download_manager.h"
#include "download_test_helpers.h"
#include "services/download/album_list_model.h"
#include "services/download/album_rows.h"
#include "services/download/transfer_progress.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(TestTransferProgress)
#include "test_transfer_progress.moc"
