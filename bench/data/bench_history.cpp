// Saving the download history after every state change: how much a burst of
// saves costs against one full encoding of the list, how soon the latest list
// is on disk, and how long reading it back takes.
#include "core/globals.h"
#include "core/key_value_store.h"
#include "model/local/history.h"
#include "model/store/token.h"
#include "services/database/database_service_impl.h"
#include "store_fixtures.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <algorithm>
#include <cstdio>

using namespace zd;

namespace {

double threadCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

AlbumList makeList(int albums, int tracks) {
  const Token token = Token::fromJson(test::fixtures::tokenJson(
      QStringLiteral("bench"), albums, tracks, QStringLiteral("https://cdn.zembra.example/signed/abcdef0123456789")));
  AlbumList list;
  for (const Album& a : token.metadata.albums) {
    auto album = AlbumModel::create(a, 1, QStringLiteral("FLAC"), QStringLiteral("/home/user/Music"), a.goodies,
                                    token.purchase.first());
    album->outputFolder = QStringLiteral("/home/user/Music/Orchestre de Chambre/") + album->title;
    album->downloadFolder = *album->outputFolder + QStringLiteral("/original");
    list.append(album);
  }
  // Tracks by album reference, as the intake adds them.
  QHash<QString, AlbumModelPtr> byId;
  for (const auto& album : list) byId.insert(album->zembraId, album);
  for (const Track& t : token.metadata.tracks) {
    auto album = byId.value(*t.album.id);
    auto track = TrackModel::create(t, QStringLiteral("Orchestre de Chambre,Claire Dumont"),
                                    QStringLiteral("https://cdn.zembra.example/signed/") + QString::number(*t.id),
                                    QStringLiteral("tt-") + QString::number(*t.id), QStringLiteral(".flac"),
                                    QStringLiteral("FLAC"), album->genre, album->releaseDate, token.purchase.first());
    track->currentState = ProductState::finished;
    track->downloadFilename =
        QStringLiteral("%1 - %2.flac").arg(track->trackNumber, 2, 10, QLatin1Char('0')).arg(track->trackTitle);
    track->downloadFolder = album->downloadFolder;
    track->outputFolder = album->outputFolder;
    track->size = QStringLiteral("48213377");
    album->tracks.append(track);
  }
  return list;
}

QCoro::Task<> run(int albums, int tracks, int rounds) {
  Globals globals;
  const AlbumList list = makeList(albums, tracks);

  std::vector<double> encode, burstCpu, burstCalls, onDisk, read, storeFlush, storeLoad;
  qint64 storedBytes = 0;
  for (int round = 0; round < rounds; ++round) {
    // One full encoding: the stored text of the whole list, as the store holds it (UTF-8).
    double t0 = threadCpuMs();
    const QByteArray text = QByteArray::fromStdString(History::fromAlbums(list).toJson());
    encode.push_back(threadCpuMs() - t0);
    storedBytes = text.size();
    if (round == 0 && qEnvironmentVariableIsSet("ZD_BENCH_DETAIL")) {
      double a = threadCpuMs();
      std::string one;
      for (const auto& album : list) one = album->toJsonUtf8();
      double b = threadCpuMs();
      const History h = History::fromAlbums(list);
      double c = threadCpuMs();
      const std::string stored = h.toJson();
      double d = threadCpuMs();
      std::printf("detail: albums=%.0f level2=%.0f level3=%.0f\n", b - a, c - b - (b - a), d - c);
      b = threadCpuMs();
      const History back = History::fromJson(std::string_view(text.constData(), std::size_t(text.size())));
      c = threadCpuMs();
      const AlbumList albumsBack = back.toAlbums();
      d = threadCpuMs();
      std::printf("detail: fromJson=%.0f toAlbums=%.0f\n", c - b, d - c);
      std::vector<std::string> texts;
      for (const auto& album : list) texts.push_back(album->toJsonUtf8());
      a = threadCpuMs();
      for (const auto& t : texts) (void)Json::accept(t);
      b = threadCpuMs();
      {
        std::vector<Json> docs;
        for (const auto& t : texts) docs.push_back(Json::parse(t));
        c = threadCpuMs();
        AlbumList models;
        for (const auto& doc : docs) models.append(AlbumModel::fromMap(doc));
        d = threadCpuMs();
      }
      const double e = threadCpuMs();
      std::printf("detail: accept=%.0f parse=%.0f fromMap=%.0f destroy=%.0f\n", b - a, c - b, d - c, e - d);
    }

    QTemporaryDir dir;
    KeyValueStore store(QStringLiteral("downloader"), dir.path());
    DatabaseServiceImpl database(globals, nullptr, &store);

    // The key-value store's own pass over the text when it writes its file
    // (its encoding, plus the write itself when done at once as here).
    {
      KeyValueStore probe(QStringLiteral("probe"), dir.path());
      probe.writeDeferredUtf8(QStringLiteral("history"), [&text]() { return text; });
      t0 = threadCpuMs();
      probe.flush();
      storeFlush.push_back(threadCpuMs() - t0);
    }

    // A burst of 100 saves, then wait until the file on disk holds the latest list.
    QElapsedTimer wall;
    wall.start();
    t0 = threadCpuMs();
    for (int i = 0; i < 100; ++i) co_await database.saveHistory(list);
    burstCalls.push_back(double(wall.nsecsElapsed()) / 1e6);
    // Not saved(), which would start the write at once: the store's own delay is part of the figure.
    co_await qCoro(&store, &KeyValueStore::writeFinished);
    burstCpu.push_back(threadCpuMs() - t0);
    onDisk.push_back(double(wall.elapsed()));

    // A new run reads it back.
    KeyValueStore again(QStringLiteral("downloader"), dir.path());
    QElapsedTimer loadClock;
    loadClock.start();
    again.load();
    storeLoad.push_back(double(loadClock.nsecsElapsed()) / 1e6);
    DatabaseServiceImpl reader(globals, nullptr, &again);
    QElapsedTimer readClock;
    readClock.start();
    const AlbumList back = co_await reader.getHistory();
    read.push_back(double(readClock.nsecsElapsed()) / 1e6);
    if (back.size() != list.size()) std::fprintf(stderr, "read back %lld albums\n", qlonglong(back.size()));
  }

  const double enc = median(encode);
  std::printf("albums=%d tracks_per_album=%d rounds=%d stored_text_bytes=%lld\n", albums, tracks, rounds,
              qlonglong(storedBytes));
  std::printf("full_encoding_ms=%.1f  (peer: one encoding of the whole list)\n", enc);
  std::printf("burst_100_calls_wall_ms=%.3f\n", median(burstCalls));
  std::printf("burst_main_thread_cpu_until_on_disk_ms=%.1f  ratio_to_one_encoding=%.2f\n", median(burstCpu),
              median(burstCpu) / enc);
  std::printf("  store_flush_cpu_ms=%.1f  (key-value store file pass, part of the above)\n", median(storeFlush));
  std::printf("burst_wall_until_on_disk_ms=%.0f\n", median(onDisk));
  std::printf("without_coalescing_ratio=100.00  (100 saves each encoding the list)\n");
  std::printf("store_load_ms=%.1f\n", median(storeLoad));
  std::printf("getHistory_ms=%.1f  ratio_to_one_encoding=%.2f\n", median(read), median(read) / enc);
}

QCoro::Task<> runAndQuit(int albums, int tracks, int rounds) {
  co_await run(albums, tracks, rounds);
  QCoreApplication::quit();
}

// Writes the list as the program's stored data into a profile's
// application-support folder, for the benchmarks that start the program: the
// albums finished, but for the last ten, which wait to be downloaded; every
// n-th album expanded when n is above 0; the settings of a returning user.
int writeStore(const QString& folder, int albums, int tracks, int expandedEvery) {
  Globals globals;
  AlbumList list = makeList(albums, tracks);
  for (qsizetype i = 0; i < list.size(); ++i) {
    list[i]->currentState = i + 10 < list.size() ? ProductState::finished : ProductState::idle;
    if (list[i]->currentState == ProductState::idle)
      for (const auto& track : list[i]->tracks) track->currentState = ProductState::idle;
    list[i]->size = QStringLiteral("578560524");
    list[i]->isExpanded = expandedEvery > 0 && i % expandedEvery == 0;
  }
  KeyValueStore store(QStringLiteral("downloader"), folder);
  store.load();
  DatabaseServiceImpl database(globals, nullptr, &store);
  fireAndForget(database.getSettings());  // first launch: the defaults, stored
  fireAndForget(database.saveHistory(list));
  store.flush();
  std::printf("wrote %s\n", qPrintable(store.filePath()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  // bench_history --write-store FOLDER [albums] [tracks] [expanded every]
  if (args.size() > 2 && args[1] == QLatin1String("--write-store")) {
    return writeStore(args[2], args.size() > 3 ? args[3].toInt() : 1000, args.size() > 4 ? args[4].toInt() : 12,
                      args.size() > 5 ? args[5].toInt() : 0);
  }
  const int albums = args.size() > 1 ? args[1].toInt() : 1000;
  const int tracks = args.size() > 2 ? args[2].toInt() : 12;
  const int rounds = args.size() > 3 ? args[3].toInt() : 5;
  // A coroutine function, not a capturing lambda: its arguments live in its own frame.
  QTimer::singleShot(0, [albums, tracks, rounds]() { fireAndForget(runAndQuit(albums, tracks, rounds)); });
  return app.exec();
}
