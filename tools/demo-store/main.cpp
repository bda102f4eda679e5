// zembra-demo-store: a local Zembra store with a small sample catalogue.
#include "core/config.h"
#include "demo_catalogue.h"
#include "fake_store.h"
#include "file_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

using namespace zd;

namespace {

void print(FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
  std::fflush(to);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zembra-demo-store"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "A local Zembra store: the download API, an update manifest and the purchased files on 127.0.0.1."));
  parser.addHelpOption();
  const QCommandLineOption cache(
      QStringLiteral("cache"), QStringLiteral("Folder of the generated catalogue."), QStringLiteral("dir"),
      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/zembra-demo-store"));
  const QCommandLineOption bench(QStringLiteral("bench"),
                                 QStringLiteral("Also offer the benchmark album (20 hi-res tracks of 60 s)."));
  const QCommandLineOption rate(QStringLiteral("rate"),
                                QStringLiteral("Send every file at about this many KiB per second (0: at once)."),
                                QStringLiteral("kib"), QStringLiteral("0"));
  parser.addOption(cache);
  parser.addOption(bench);
  parser.addOption(rate);
  parser.process(app);

  const QList<demo::DemoAlbum> albums = demo::demoAlbums(parser.isSet(bench));
  const QString cacheFolder = parser.value(cache);
  print(stderr, QStringLiteral("Preparing the sample catalogue in %1 ...\n").arg(cacheFolder));
  QString error;
  const auto files = demo::prepareFiles(albums, cacheFolder, &error);
  if (!files) {
    print(stderr, QStringLiteral("The sample catalogue could not be made: %1\n").arg(error));
    return 1;
  }

  test::FileServer fileServer;
  if (!fileServer.start()) {
    print(stderr, QStringLiteral("The file server could not listen on 127.0.0.1\n"));
    return 1;
  }
  test::FileFaults pace;
  if (const int kib = parser.value(rate).toInt(); kib > 0) {
    // Pieces of 16 KiB at the interval that gives the rate.
    pace.dripBytes = 16 * 1024;
    pace.dripIntervalMs = qMax(1, 16 * 1000 / kib);
  }
  for (const demo::DemoFile& f : *files) {
    QFile file(f.cachePath);
    if (!file.open(QIODevice::ReadOnly)) {
      print(stderr, QStringLiteral("Cannot read %1\n").arg(f.cachePath));
      return 1;
    }
    fileServer.addFile(f.path, file.readAll(), pace);
  }
  const QString fileBase = QStringLiteral("http://127.0.0.1:%1").arg(fileServer.port());

  test::FakeStore store;
  for (const demo::DemoAlbum& album : albums) {
    store.addToken(album.token, demo::tokenJson(album, fileBase));
    for (const demo::DemoTrack& t : album.tracks)
      store.setTrackUrl(QStringLiteral("tt-%1").arg(t.id),
                        fileBase + QStringLiteral("/files/%1/%2.flac").arg(album.id).arg(t.id));
  }
  // The published version is the one of this build: no update is offered.
  const QByteArray manifest = QStringLiteral("{\"version\":\"%1\",\"installer\":\"%2/updates/zembra-downloader.deb\"}")
                                  .arg(config::appVersion(), fileBase)
                                  .toUtf8();
  store.handle(QStringLiteral("/downloader/updates/check/"),
               [manifest](const QHttpServerRequest&, QHttpServerResponder& responder) {
                 test::FakeHttpServer::writeJson(responder, manifest);
               });

  const QString origin = store.baseUrl().toString();
  QString text = QStringLiteral("Zembra demo store on %1\nZEMBRA_STORE_API=%2\nZEMBRA_UPDATE_URL=%1\nDemo links:\n")
                     .arg(origin, store.apiBase());
  for (const demo::DemoAlbum& album : albums)
    text += QStringLiteral("  zmb:%1  %2 (%3)\n").arg(album.token.leftJustified(12), album.title, album.description);
  print(stdout, text);
  return app.exec();
}
