// Downloads files with the real DownloadManager and prints what it cost:
//   bench_download BASE_URL OUT_DIR LIMIT NAME...
// prints one line: wall_s=... cpu_s=... idle_rss_kib=... peak_rss_kib=... bytes=... failed=... updates=...
// With ZD_BENCH_BLOCK_MS=n the event loop is blocked for n ms every millisecond,
// as a disk far slower than the network would: memory must stay flat anyway.
// With ZD_BENCH_PROGRESS=1 every file is the one track of an album of a list
// model, the transfer progress is published through the model, and a listener
// reads the progress roles of every changed row as a view's delegate would.
// With ZD_BENCH_NETWORK=shared all tasks use one network client of the manager.

#include "core/download_manager/download_manager.h"
#include "services/download/album_list_model.h"
#include "services/download/transfer_progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace {

long statusKib(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').first().toLong();
  }
  return -1;
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 5) {
    std::fprintf(stderr, "usage: bench_download BASE_URL OUT_DIR LIMIT NAME...\n");
    return 2;
  }
  const QString base = args.at(1);
  const QString out = args.at(2);
  const int limit = args.at(3).toInt();
  const QStringList names = args.mid(4);
  QDir().mkpath(out);
  // A test server's own certificate, trusted for this run only.
  if (const QString ca = qEnvironmentVariable("ZD_BENCH_CA_FILE"); !ca.isEmpty()) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromPath(ca));
    QSslConfiguration::setDefaultConfiguration(config);
  }

  zd::DownloadManager manager;
  manager.setMaxConcurrentDownloads(limit);
  manager.setSharedNetwork(qEnvironmentVariable("ZD_BENCH_NETWORK") == QLatin1String("shared"));

  const bool progress = qEnvironmentVariableIntValue("ZD_BENCH_PROGRESS") == 1;
  zd::AlbumListModel model;
  zd::TransferProgress transfer(&model);
  QHash<QString, zd::AlbumModelPtr> albums;  // by file name
  qint64 updates = 0;
  qint64 seen = 0;
  if (progress) {
    zd::AlbumList list;
    for (const QString& name : names) {
      auto album = std::make_shared<zd::AlbumModel>();
      album->id = name;
      album->title = name;
      auto track = std::make_shared<zd::TrackModel>();
      track->trackId = name;
      album->tracks.append(track);
      albums.insert(name, album);
      list.append(album);
    }
    model.setAlbums(list);
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                       for (int row = from.row(); row <= to.row(); ++row) {
                         for (int role : roles) {
                           const QVariant value = model.data(model.index(row), role);
                           seen += value.isValid() ? 1 : 0;
                         }
                         ++updates;
                       }
                     });
  }
  int ended = 0;
  int failed = 0;
  QObject context;
  manager.taskStream().listen(&context, [&](const zd::DownloadManager::TaskPtr& task) {
    if (progress) {
      const zd::AlbumModelPtr album = albums.value(task->job().id.value_or(QString()));
      if (album) transfer.follow(task, album, album->tracks.first());
    }
    QObject::connect(task.get(), &zd::DownloadTask::stateChanged, &context, [&](zd::DownloadState s) {
      if (s == zd::DownloadState::finished || s == zd::DownloadState::failed || s == zd::DownloadState::canceled) {
        ++ended;
        if (s != zd::DownloadState::finished) ++failed;
        if (ended == names.size()) app.quit();
      }
    });
  });

  // Idle: the event loop has run and the manager exists, nothing is downloading.
  QTimer::singleShot(50, &app, [&]() { app.quit(); });
  app.exec();
  const long idleRss = statusKib("VmRSS:");
  QTimer slowDisk;
  if (const int blockMs = qEnvironmentVariableIntValue("ZD_BENCH_BLOCK_MS"); blockMs > 0) {
    QObject::connect(&slowDisk, &QTimer::timeout, [blockMs]() { usleep(useconds_t(blockMs) * 1000); });
    slowDisk.start(1);
  }
  const double cpuStart = cpuSeconds();
  QElapsedTimer clock;
  clock.start();
  for (const QString& name : names) {
    manager.addJob(zd::DownloadJob{base + name, out + QLatin1Char('/') + name, zd::DownloadType::track, nullptr, name});
  }
  app.exec();
  const double wall = double(clock.nsecsElapsed()) / 1e9;
  const double cpu = cpuSeconds() - cpuStart;

  qint64 bytes = 0;
  for (const QString& name : names) bytes += QFileInfo(out + QLatin1Char('/') + name).size();
  std::printf(
      "wall_s=%.3f cpu_s=%.3f idle_rss_kib=%ld peak_rss_kib=%ld bytes=%lld failed=%d updates=%lld values=%lld\n", wall,
      cpu, idleRss, statusKib("VmHWM:"), static_cast<long long>(bytes), failed, static_cast<long long>(updates),
      static_cast<long long>(seen));
  return failed == 0 ? 0 : 1;
}
