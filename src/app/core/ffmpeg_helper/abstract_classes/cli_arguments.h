#pragma once

#include <QStringList>

namespace zd {

// One ffmpeg option; toArgs gives its argument strings in order.
class CliArguments {
 public:
  virtual ~CliArguments() = default;
  virtual QStringList toArgs() const = 0;
};

}  // namespace zd
