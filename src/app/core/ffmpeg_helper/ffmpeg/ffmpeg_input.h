#pragma once

#include <QStringList>

namespace zd {

class FFMpegInput {
 public:
  static FFMpegInput asFile(const QString& path) { return FFMpegInput({QStringLiteral("-i"), path}); }
  explicit FFMpegInput(QStringList args) : args(std::move(args)) {}
  QStringList args;
};

}  // namespace zd
