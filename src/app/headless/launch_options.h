#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zd {

// What the program was asked to do on its command line.
struct LaunchOptions {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<QString> format;  // canonical format name
  std::optional<QString> dest;    // absolute folder
  std::optional<int> parallel;    // 1 to 5
  std::optional<QString> link;
  bool redownload = false;  // albums already on the disk are downloaded again
  bool json = false;                   // one JSON object per event on standard output
  std::optional<QString> onAlbumDone;  // command run after each finished album
  // A usage error (exit status 2) when not empty.
  QString error;

  // arguments: without the program name. Without --headless only --help and
  // --version are looked at; everything else stays for the window (the link).
  static LaunchOptions parse(const QStringList& arguments);
  static QString usage();
};

}  // namespace zd
