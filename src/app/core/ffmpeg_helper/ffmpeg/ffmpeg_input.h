#pragma once

#include <QStringList>

namespace zd {

// A local file as ffmpeg must be given it: through the file protocol, so that
// a name that starts like an address ("http:...") or an option ("-") is read
// as the file it is.
inline QString ffmpegFileUrl(const QString& path) { return QStringLiteral("file:") + path; }

class FFMpegInput {
 public:
  // The file alone: neither its name nor what it holds (a playlist pointing
  // elsewhere) can make ffmpeg open anything but local files.
  static FFMpegInput asFile(const QString& path) {
    return FFMpegInput(
        {QStringLiteral("-protocol_whitelist"), QStringLiteral("file"), QStringLiteral("-i"), ffmpegFileUrl(path)});
  }
  explicit FFMpegInput(QStringList args) : args(std::move(args)) {}
  QStringList args;
};

}  // namespace zd
