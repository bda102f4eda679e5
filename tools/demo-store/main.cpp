// zembra-demo-store: a local Zembra store with a small sample catalogue.
#include "core/config.h"
#include "core/json.h"
#include "demo_catalogue.h"
#include "fake_store.h"
#include "fault_proxy.h"
#include "file_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/mman.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

using namespace zd;

namespace {

// The text is written by length as UTF-8, so a percent sign in a path is not taken as a format,
// and flushed at once, so a script reading a pipe sees it without waiting.
void print(FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
  std::fflush(to);
}

// The file's bytes, mapped rather than read: the soak catalogue is gigabytes.
std::optional<QByteArray> mapFile(const QString& path) {
  QFile file(path);
  // No value means the file could not be opened; an empty file gives an empty array instead, so
  // the caller can tell the two apart.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const qint64 size = file.size();
  // mmap refuses a length of zero, so an empty file has to be answered before it.
  if (size == 0) return QByteArray();
  // The mapping stays valid after QFile closes its descriptor on return. The array made from it
  // points straight at these pages without copying them, so they must never be unmapped while it
  // is in use.
  void* data = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, file.handle(), 0);
  // When mapping fails the file is read into memory instead: the caller gets the same bytes at the
  // cost of RAM.
  if (data == MAP_FAILED) return file.readAll();
  // Mapped for the life of the process.
  return QByteArray::fromRawData(static_cast<const char*>(data), qsizetype(size));
}

}  // namespace

// Options are checked first, then the catalogue is made, the file server and the optional proxy
// start, and last the store gets answers that contain their ports. Exit status 2 means an option
// value that could not be parsed, 1 a file or server that failed.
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
  const QCommandLineOption albumBench(
      QStringLiteral("bench-album"),
      QStringLiteral("Also offer an album of ordinary size for benchmarks (10 hi-res tracks of 40 s)."));
  const QCommandLineOption rate(QStringLiteral("rate"),
                                QStringLiteral("Send every file at about this many KiB per second (0: at once)."),
                                QStringLiteral("kib"), QStringLiteral("0"));
  const QCommandLineOption offerUpdate(
      QStringLiteral("offer-update"),
      QStringLiteral("Publish the update signed by scripts/sign-update: the manifest PACKAGE.manifest.json, "
                     "with this store's address of the package as its installer, and the package. Both are read "
                     "on every request."),
      QStringLiteral("package"));
  const QCommandLineOption soak(
      QStringLiteral("soak"),
      QStringLiteral("Also offer the soak purchase zmb:demo-soak: ALBUMSxTRACKS hi-res tracks (e.g. 26x12)."),
      QStringLiteral("albumsxtracks"));
  const QCommandLineOption soakSeconds(QStringLiteral("soak-seconds"),
                                       QStringLiteral("Length of the soak purchase's tracks (about 0.2 MB a second)."),
                                       QStringLiteral("seconds"), QStringLiteral("50"));
  const QCommandLineOption faults(
      QStringLiteral("faults"),
      QStringLiteral("Hand out the files' addresses through a fault-injecting proxy on 127.0.0.1 with these "
                     "settings, e.g. \"seed=7,reset=0.05,stall=0.03,longstall=0.002,burst=0.01,429=0.02,"
                     "trickle=0.02,cuthead=0.02\" (see tests/support/fault_proxy.h)."),
      QStringLiteral("settings"));
  const QCommandLineOption faultReport(QStringLiteral("fault-report"),
                                       QStringLiteral("Keep the proxy's counts as JSON in this file."),
                                       QStringLiteral("file"));
  parser.addOption(cache);
  parser.addOption(soak);
  parser.addOption(soakSeconds);
  parser.addOption(faults);
  parser.addOption(faultReport);
  parser.addOption(bench);
  parser.addOption(albumBench);
  parser.addOption(rate);
  parser.addOption(offerUpdate);
  // Ends the process itself for --help or an unknown option, so the code below sees only options
  // that parsed.
  parser.process(app);

  // Empty when the option is absent; from here on an empty path stands for "no update offered".
  const QString updatePackage = parser.value(offerUpdate);
  if (!updatePackage.isEmpty()) {
    if (!QFileInfo(updatePackage).isFile()) {
      print(stderr, QStringLiteral("No such package: %1\n").arg(updatePackage));
      return 1;
    }
    // The manifest's name is the whole package name plus the suffix: app.deb needs
    // app.deb.manifest.json beside it.
    if (!QFileInfo(updatePackage + QStringLiteral(".manifest.json")).isFile()) {
      print(stderr, QStringLiteral("%1.manifest.json is missing: sign the package with scripts/sign-update\n")
                        .arg(updatePackage));
      return 1;
    }
  }

  QList<demo::DemoAlbum> albums = demo::demoAlbums(parser.isSet(bench), parser.isSet(albumBench));
  QList<demo::DemoAlbum> soakAlbums;
  if (parser.isSet(soak)) {
    const QStringList counts = parser.value(soak).split(QLatin1Char('x'));
    const int albumCount = counts.value(0).toInt();
    const int trackCount = counts.value(1).toInt();
    // A missing or non-numeric part converts to 0, so "26" and "26xa" are refused by the track
    // count; "26x12x3" has usable numbers and is caught by the size.
    if (counts.size() != 2 || albumCount <= 0 || trackCount <= 0) {
      print(stderr, QStringLiteral("--soak wants ALBUMSxTRACKS, e.g. 26x12\n"));
      return 2;
    }
    soakAlbums = demo::soakAlbums(albumCount, trackCount, parser.value(soakSeconds).toDouble());
  }
  // Stays empty without --faults, which later decides whether a proxy is made at all. Parsing here
  // reports bad settings before the catalogue is made.
  std::optional<test::FaultProxy::Config> faultConfig;
  if (parser.isSet(faults)) {
    QString error;
    faultConfig = test::FaultProxy::parse(parser.value(faults), &error);
    if (!faultConfig) {
      print(stderr, QStringLiteral("--faults: %1\n").arg(error));
      return 2;
    }
  }
  const QString cacheFolder = parser.value(cache);
  print(stderr, QStringLiteral("Preparing the sample catalogue in %1 ...\n").arg(cacheFolder));
  QString error;
  // Both lists are prepared in one go, so the returned files cover the soak albums as well.
  const auto files = demo::prepareFiles(albums + soakAlbums, cacheFolder, &error);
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
  // 0 or text that is no number leaves the pace at its defaults.
  if (const int kib = parser.value(rate).toInt(); kib > 0) {
    // Pieces of 16 KiB at the interval that gives the rate.
    pace.dripBytes = 16 * 1024;
    // The interval is whole milliseconds: 100 KiB/s gives 16000 / 100 = 160 ms, 1024 gives 15.
    // Above 16000 the division yields 0 and is raised to 1 ms, so about 16000 KiB/s is the fastest
    // pace that can be set.
    pace.dripIntervalMs = qMax(1, 16 * 1000 / kib);
  }
  for (const demo::DemoFile& f : *files) {
    auto content = mapFile(f.cachePath);
    if (!content) {
      print(stderr, QStringLiteral("Cannot read %1\n").arg(f.cachePath));
      return 1;
    }
    fileServer.addFile(f.path, *content, pace);
  }
  // Read after start(), when the port is known. Every file address below is built on this base, so
  // it must be final before the first tokenJson call.
  QString fileBase = QStringLiteral("http://127.0.0.1:%1").arg(fileServer.port());
  std::unique_ptr<test::FaultProxy> proxy;
  if (faultConfig) {
    // The proxy gets the file server's port to forward to, and its own port replaces that one in
    // the base, so clients reach the files through it.
    proxy = std::make_unique<test::FaultProxy>(*faultConfig, fileServer.port());
    if (!proxy->start()) {
      print(stderr, QStringLiteral("The fault proxy could not listen on 127.0.0.1\n"));
      return 1;
    }
    if (parser.isSet(faultReport)) proxy->setReportFile(parser.value(faultReport));
    fileBase = QStringLiteral("http://127.0.0.1:%1").arg(proxy->port());
    // A summary of what was injected when the store is stopped.
    for (const int sig : {SIGTERM, SIGINT}) std::signal(sig, [](int) { QCoreApplication::quit(); });
  }

  test::FakeStore store;
  if (!soakAlbums.isEmpty())
    store.addToken(QStringLiteral("demo-soak"), demo::tokenJson(QStringLiteral("demo-soak"), soakAlbums, fileBase));
  for (const demo::DemoAlbum& album : albums + soakAlbums) {
    // The soak albums share one token, already answered above with all of them together; only
    // their track addresses are still to be set here.
    if (album.token != QLatin1String("demo-soak")) store.addToken(album.token, demo::tokenJson(album, fileBase));
    for (const demo::DemoTrack& t : album.tracks)
      store.setTrackUrl(QStringLiteral("tt-%1").arg(t.id),
                        fileBase + QStringLiteral("/files/%1/%2.flac").arg(album.id).arg(t.id));
  }
  // Without a package to offer, the published version is the one of this
  // build: no update is offered.
  QString publishedVersion = config::appVersion();
  // Used only while no package is given; otherwise replaced by an address on the store itself,
  // which bypasses the file server and the proxy.
  QString installer = fileBase + QStringLiteral("/updates/zembra-downloader.deb");
  const QString signedManifest = updatePackage + QStringLiteral(".manifest.json");
  if (!updatePackage.isEmpty()) {
    // Kept unencoded for the handler, since QUrl::path() returns the decoded form. For "my
    // app.deb" the address carries my%20app.deb, while the comparison sees "/updates/my app.deb".
    const QString path = QStringLiteral("/updates/") + QFileInfo(updatePackage).fileName();
    installer = store.baseUrl().toString() + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    store.handle(QStringLiteral("/updates/"),
                 [updatePackage, path](const QHttpServerRequest& request, QHttpServerResponder& responder) {
                   // Opened anew for each request, so a package rebuilt in place is served without
                   // a restart, and one that has gone gives 404.
                   QFile file(updatePackage);
                   if (request.url().path() != path || !file.open(QIODevice::ReadOnly)) {
                     responder.write(QHttpServerResponder::StatusCode::NotFound);
                     return;
                   }
                   responder.write(file.readAll(), "application/octet-stream");
                 });
  }
  // The signed manifest as sign-update wrote it, with the package's address
  // here as its installer.
  const auto manifest = [updatePackage, signedManifest, publishedVersion, installer]() -> std::optional<QByteArray> {
    // Without a package this version and the installer are the whole answer. The lambda holds its
    // own copy of publishedVersion, so the later change to that variable does not reach it.
    Json json = {{"version", publishedVersion.toStdString()}};
    if (!updatePackage.isEmpty()) {
      QFile file(signedManifest);
      if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
      // Text that does not parse becomes an empty result, like an unreadable file, so the request
      // handler can answer 404 instead of letting the exception out.
      try {
        json = parseJson(file.readAll());
      } catch (const DecodeError&) {
        return std::nullopt;
      }
      // An array or a bare number is valid JSON too, but has no key under which the installer
      // could be set.
      if (!json.is_object()) return std::nullopt;
    }
    // Replaces any installer named in the manifest; its other fields keep their values.
    json["installer"] = installer.toStdString();
    return QByteArray::fromStdString(dumpJson(json));
  };
  // A trial run at the start: a manifest that cannot be used stops the program here, and the
  // version found is shown in the printed summary.
  if (!updatePackage.isEmpty()) {
    const auto first = manifest();
    if (!first) {
      print(stderr, QStringLiteral("%1 is not an update manifest\n").arg(signedManifest));
      return 1;
    }
    publishedVersion = toQString(parseJson(*first).value("version", std::string()));
  }
  store.handle(QStringLiteral("/downloader/updates/check/"),
               [manifest](const QHttpServerRequest&, QHttpServerResponder& responder) {
                 // Built again for every check, so a package signed anew is picked up; a manifest
                 // broken since the start gives 404.
                 const auto body = manifest();
                 if (!body) {
                   responder.write(QHttpServerResponder::StatusCode::NotFound);
                   return;
                 }
                 test::FakeHttpServer::writeJson(responder, *body);
               });

  const QString origin = store.baseUrl().toString();
  QString text = QStringLiteral("Zembra demo store on %1\nZEMBRA_STORE_API=%2\nZEMBRA_UPDATE_URL=%1\nDemo links:\n")
                     .arg(origin, store.apiBase());
  // Tokens are padded to 12 characters so that the titles line up; longer ones are not cut.
  for (const demo::DemoAlbum& album : albums)
    text += QStringLiteral("  zmb:%1  %2 (%3)\n").arg(album.token.leftJustified(12), album.title, album.description);
  if (!soakAlbums.isEmpty())
    text += QStringLiteral("  zmb:%1  %2\n")
                .arg(QStringLiteral("demo-soak").leftJustified(12), soakAlbums.first().description);
  if (proxy) text += QStringLiteral("Files through the fault proxy on port %1\n").arg(proxy->port());
  if (!updatePackage.isEmpty()) text += QStringLiteral("Update offered: %1 at %2\n").arg(publishedVersion, installer);
  // The summary alone goes to stdout, progress and errors to stderr, so a script can pick the two
  // settings out of it.
  print(stdout, text);
  const int status = app.exec();
  // Reached once the event loop ends, which the signal handlers bring about. They are installed
  // only with a proxy; without one, SIGINT or SIGTERM ends the process directly.
  if (proxy) print(stderr, QStringLiteral("Faults injected: %1\n").arg(proxy->summary()));
  return status;
}
