/*
 * Passes "-y", which makes ffmpeg replace an existing output file without asking.
 */
#pragma once

#include "core/ffmpeg_helper/abstract_classes/cli_arguments.h"

namespace zd {

class OverwriteArgument : public CliArguments {
 public:
  QStringList toArgs() const override { return {QStringLiteral("-y")}; }
};

}  // namespace zd
