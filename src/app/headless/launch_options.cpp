/*
 * Turns the command line into a LaunchOptions value and builds the text for --help. parse() first
 * looks for the switches that decide the mode; only a headless run without --help or --version
 * gets the full scan from left to right. Problems are kept as text in the result, beside whatever
 * else was read. The help is made from the tables below, wrapped by appendEntries(). The
 * AudioFormat table feeds the help, the check of --format and its error message, so the three
 * agree on the valid names.
 */
#include "headless/launch_options.h"

#include "model/audio_format.h"

#include <QDir>
#include <QRegularExpression>

#include <span>

namespace zd {

namespace {

QString formatNames() {
  QStringList names;
  for (const AudioFormat& f : AudioFormat::getAudioFormats()) names << QLatin1Char('"') + f.name + QLatin1Char('"');
  return names.join(QStringLiteral(", "));
}

// Ignores case and surrounding spaces and returns the table's own spelling, so the rest of the
// program sees one form of the name however it was typed. An unknown name gives nullopt.
std::optional<QString> canonicalFormat(const QString& name) {
  for (const AudioFormat& f : AudioFormat::getAudioFormats())
    if (f.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return f.name;
  return std::nullopt;
}

}  // namespace

namespace {

// What --help lists besides the usage lines. The manual page
// (packaging/linux/zembra-downloader.1.in) lists the same options, exit
// statuses and environment variables; the program test holds the two together.
struct HelpEntry {
  const char* name;
  const char* text;  // "%formats" stands for the list of format names
};

constexpr HelpEntry kOptions[] = {
    {"--headless",
     "run without a window: restore the download list, take in the purchase of LINK, download, convert and tag "
     "everything that can be started, then end"},
    {"--format NAME", "target audio format of the new albums, one of: %formats"},
    {"--dest DIR", "folder under which the new albums are filed"},
    {"--parallel N", "files downloaded at once in this run (1 to 5)"},
    {"--redownload",
     "download the albums of LINK again even when they are already in the folder in that format (otherwise only "
     "what is missing)"},
    {"--json",
     "print one JSON object per line for each event on standard output (albumAdded, trackState, progress, wait, "
     "albumDone, error, log, message, end) instead of the summary lines"},
    {"--on-album-done CMD",
     "run CMD after each finished album, with the album's folder, title and artist appended as three arguments and "
     "set as ZEMBRA_ALBUM_FOLDER, ZEMBRA_ALBUM_TITLE and ZEMBRA_ALBUM_ARTIST; CMD is split into words as a shell "
     "would (quotes group words) but no shell runs it"},
    {"--help", "show this text"},
    {"--version", "show the version"},
};

constexpr HelpEntry kExitStatuses[] = {
    {"0", "every album finished"},  {"1", "an album ended in error"},
    {"2", "usage error"},           {"3", "the purchase could not be resolved"},
    {"4", "another instance runs"}, {"69", "the start-up check failed"},
    {"130", "interrupted"},
};

constexpr HelpEntry kEnvironment[] = {
    {"ZEMBRA_FFMPEG", "the ffmpeg program that converts (default: ffmpeg on PATH)"},
    {"ZEMBRA_ASSETS_DIR", "the only folder where the tagger, tools/id3-tag-cli, is looked for"},
    {"ZEMBRA_STORE_API", "address of the store's interface, ending in /v4"},
    {"ZEMBRA_STORE_WEB_URL", "address of the store's web pages"},
    {"ZEMBRA_UPDATE_URL", "where updates are looked for; empty: no update check"},
    {"ZEMBRA_UPDATE_PUBLIC_KEY", "key that offered updates must be signed with"},
    {"ZEMBRA_ANALYTICS_TOKEN", "token of the usage statistics; empty: none are sent"},
    {"ZEMBRA_ANALYTICS_URL", "where usage statistics are sent"},
    {"ZEMBRA_ERROR_DSN", "where error reports are sent; empty: none are sent"},
    {"XDG_RUNTIME_DIR", "folder of the lock and socket that keep one instance per user"},
    {"TERM", "\"dumb\": --headless reports in plain lines instead of a live display"},
    {"COLUMNS", "width of the live display of --headless"},
};

constexpr int kHelpWidth = 79;

// "  name   text" with the text wrapped at kHelpWidth under its first line; a
// quoted name ("FLAC CD") is never broken.
void appendEntries(QString& out, const QString& heading, const std::span<const HelpEntry> entries, int indent) {
  // A word that starts with a quote runs to the closing quote and takes along what directly
  // follows, so "FLAC CD" and the comma after it stay together.
  static const QRegularExpression kWord(QStringLiteral("\"[^\"]*\"\\S*|\\S+"));
  out += heading + QLatin1Char('\n');
  for (const HelpEntry& e : entries) {
    QString line = QStringLiteral("  ") + QString::fromUtf8(e.name);
    // leftJustified() pads but does not cut, and the check below relies on that. With indent 18,
    // "--format NAME" takes 2 + 13 characters, is padded to 17 and ends at 18 with the space.
    // "--on-album-done CMD" takes 2 + 19 and ends at 22, so it gets its own line.
    line = line.leftJustified(indent - 1) + QLatin1Char(' ');
    if (line.size() > indent) {
      // A name too long for its column stands on a line of its own.
      out += QStringLiteral("  ") + QString::fromUtf8(e.name) + QLatin1Char('\n');
      line = QString(indent, QLatin1Char(' '));
    }
    // The names go in before the text is split, so that a long list of formats wraps like any
    // other words.
    const QString text = QString::fromUtf8(e.text).replace(QStringLiteral("%formats"), formatNames());
    bool first = true;
    for (auto it = kWord.globalMatch(text); it.hasNext();) {
      const QString word = it.next().captured();
      // The 1 is the space before the word. The first word of a line is taken however long it is;
      // otherwise an overlong word would leave an empty line before it.
      if (!first && line.size() + 1 + word.size() > kHelpWidth) {
        out += line + QLatin1Char('\n');
        line = QString(indent, QLatin1Char(' '));
        first = true;
      }
      if (!first) line += QLatin1Char(' ');
      line += word;
      first = false;
    }
    out += line + QLatin1Char('\n');
  }
}

}  // namespace

QString LaunchOptions::usage() {
  QString out = QStringLiteral(
      "Usage: Zembra_Downloader [zmb:LINK]\n"
      "       Zembra_Downloader --headless [--format NAME] [--dest DIR] [--parallel N] [--redownload]\n"
      "                         [--json] [--on-album-done CMD] [zmb:LINK]\n"
      "\n"
      "Downloads the music bought in the Zembra store.\n"
      "\n");
  // The number is the column where the texts start. In the environment table 28 just holds the
  // longest name: 2 spaces, 24 characters and the gap.
  appendEntries(out, QStringLiteral("Options:"), kOptions, 18);
  out += QLatin1Char('\n');
  appendEntries(out, QStringLiteral("Exit status of --headless:"), kExitStatuses, 8);
  out += QLatin1Char('\n');
  appendEntries(out, QStringLiteral("Environment:"), kEnvironment, 28);
  return out;
}

// Fields can be filled even when error is set, so error has to be checked before they are used.
LaunchOptions LaunchOptions::parse(const QStringList& arguments) {
  LaunchOptions o;
  o.headless = arguments.contains(QStringLiteral("--headless"));
  for (const QString& a : arguments) {
    if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) o.help = true;
    if (a == QStringLiteral("--version")) o.version = true;
  }
  // Nothing further is checked in these cases: a mistyped option beside --help causes no error.
  if (!o.headless || o.help || o.version) return o;

  // Keeps the first problem only; the scan goes on, but later ones do not replace the text.
  auto fail = [&o](const QString& text) {
    if (o.error.isEmpty()) o.error = text;
  };
  for (int i = 0; i < arguments.size(); ++i) {
    QString arg = arguments.at(i);
    if (arg == QStringLiteral("--headless")) continue;
    if (arg == QStringLiteral("--redownload")) {
      o.redownload = true;
      continue;
    }
    if (arg == QStringLiteral("--json")) {
      o.json = true;
      continue;
    }
    // An argument with a single dash also lands here and is reported as not being a link.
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
    // Splits at the first equals sign only, so "--dest=/a=b" gives the value "/a=b". From here on
    // arg holds the bare option name.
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
      // The next argument is the value even if it starts with dashes. Advancing i keeps the loop
      // from reading it again as an option or link.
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
      // Relative folders count from the current directory at the time of parsing: started in
      // /srv/app, "../music" becomes "/srv/music".
      o.dest = QDir::cleanPath(QDir::current().absoluteFilePath(value));
    } else {
      // Only --parallel is left here, because takesValue let just four options through. toInt()
      // clears ok for text such as "2x" and for numbers too large for an int, so those fail like 0
      // or 6.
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
