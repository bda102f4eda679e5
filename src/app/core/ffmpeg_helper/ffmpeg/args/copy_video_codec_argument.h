#pragma once

#include "core/ffmpeg_helper/abstract_classes/cli_arguments.h"

namespace zd {

// Copies an embedded cover picture stream instead of re-encoding it.
class CopyVideoCodecArgument : public CliArguments {
 public:
  QStringList toArgs() const override { return {QStringLiteral("-c:v"), QStringLiteral("copy")}; }
};

}  // namespace zd
