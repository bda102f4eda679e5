#include "headless/launch_options.h"

#include "model/audio_format.h"

#include <QDir>

namespace zd {

namespace {

QString formatNames() {
  QStringList names;
  for (const AudioFormat& f : AudioFormat::getAudioFormats()) names << QLatin1Char('"') + f.name + QLatin1Char('"');
  return names.join(QStringLiteral(", "));
}

std::optional<QString> canonicalFormat(const QString& name) {
  for (const AudioFormat& f : AudioFormat::getAudioFormats())
    if (f.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return f.name;
  return std::nullopt;
}

}  // namespace

QString LaunchOptions::usage() {
  return QStringLiteral(
             "Usage: Zembra_Downloader [zmb:LINK]\n"
             "       Zembra_Downloader --headless [--format NAME] [--dest DIR] [--parallel N] [--json]\n"
             "                         [--on-album-done CMD] [zmb:LINK]\n"
             "\n"
             "Downloads the music bought in the Zembra store.\n"
             "\n"
             "Options:\n"
             "  --headless      run without a window: restore the download list, take in the purchase\n"
             "                  of LINK, download, convert and tag everything that can be started, then end\n"
             "  --format NAME   target audio format of the new albums, one of:\n"
             "                  %1\n"
             "  --dest DIR      folder under which the new albums are filed\n"
             "  --parallel N    files downloaded at once in this run (1 to 5)\n"
             "  --json          print one JSON object per line for each event on standard output\n"
             "                  (albumAdded, trackState, progress, wait, albumDone, error, log, message, end)\n"
             "                  instead of the summary lines\n"
             "  --on-album-done CMD\n"
             "                  run CMD after each finished album, with the album's folder, title and\n"
             "                  artist appended as three arguments and set as ZEMBRA_ALBUM_FOLDER,\n"
             "                  ZEMBRA_ALBUM_TITLE and ZEMBRA_ALBUM_ARTIST; CMD is split into words as\n"
             "                  a shell would (quotes group words) but no shell runs it\n"
             "  --help          show this text\n"
             "  --version       show the version\n"
             "\n"
             "Exit status of --headless: 0 every album finished, 1 an album ended in error,\n"
             "2 usage error, 3 the purchase could not be resolved, 4 another instance runs,\n"
             "69 the start-up check failed, 130 interrupted.\n")
      .arg(formatNames());
}

LaunchOptions LaunchOptions::parse(const QStringList& arguments) {
  LaunchOptions o;
  o.headless = arguments.contains(QStringLiteral("--headless"));
  for (const QString& a : arguments) {
    if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) o.help = true;
    if (a == QStringLiteral("--version")) o.version = true;
  }
  if (!o.headless || o.help || o.version) return o;

  auto fail = [&o](const QString& text) {
    if (o.error.isEmpty()) o.error = text;
  };
  for (int i = 0; i < arguments.size(); ++i) {
    QString arg = arguments.at(i);
    if (arg == QStringLiteral("--headless")) continue;
    if (arg == QStringLiteral("--json")) {
      o.json = true;
      continue;
    }
    if (!arg.startsWith(QStringLiteral("--"))) {
      if (o.link) {
        fail(QStringLiteral("Only one link can be given."));
        continue;
      }
      if (!arg.startsWith(QStringLiteral("zmb:"), Qt::CaseInsensitive)) {
        fail(QStringLiteral("\"%1\" is not a zmb: link.").arg(arg));
        continue;
      }
      o.link = arg;
      continue;
    }
    QString value;
    bool hasValue = false;
    if (const auto eq = arg.indexOf(QLatin1Char('=')); eq > 0) {
      value = arg.mid(eq + 1);
      arg = arg.left(eq);
      hasValue = true;
    }
    const bool takesValue = arg == QStringLiteral("--format") || arg == QStringLiteral("--dest") ||
                            arg == QStringLiteral("--parallel") || arg == QStringLiteral("--on-album-done");
    if (!takesValue) {
      fail(QStringLiteral("Unknown option %1.").arg(arg));
      continue;
    }
    if (!hasValue) {
      if (i + 1 >= arguments.size()) {
        fail(QStringLiteral("%1 needs a value.").arg(arg));
        continue;
      }
      value = arguments.at(++i);
    }
    if (arg == QStringLiteral("--on-album-done")) {
      if (value.trimmed().isEmpty()) fail(QStringLiteral("--on-album-done needs a command."));
      o.onAlbumDone = value;
    } else if (arg == QStringLiteral("--format")) {
      o.format = canonicalFormat(value);
      if (!o.format) fail(QStringLiteral("Unknown format \"%1\". Valid formats: %2.").arg(value, formatNames()));
    } else if (arg == QStringLiteral("--dest")) {
      if (value.isEmpty()) {
        fail(QStringLiteral("--dest needs a folder."));
        continue;
      }
      o.dest = QDir::cleanPath(QDir::current().absoluteFilePath(value));
    } else {
      bool ok = false;
      const int n = value.toInt(&ok);
      if (!ok || n < 1 || n > 5) {
        fail(QStringLiteral("--parallel takes a number from 1 to 5, not \"%1\".").arg(value));
        continue;
      }
      o.parallel = n;
    }
  }
  return o;
}

}  // namespace zd
