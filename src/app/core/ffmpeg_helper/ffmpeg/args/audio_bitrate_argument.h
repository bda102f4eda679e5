/*
 * Renders a whole number of kilobits as ffmpeg's audio bitrate option: 320 becomes the two strings
 * "-b:a" and "320k".
 */
#pragma once

#include "core/ffmpeg_helper/abstract_classes/cli_arguments.h"

namespace zd {

// Target bitrate in kbit/s.
class AudioBitrateArgument : public CliArguments {
 public:
  explicit AudioBitrateArgument(int bitrate) : bitrate(bitrate) {}
  QStringList toArgs() const override { return {QStringLiteral("-b:a"), QString::number(bitrate) + QLatin1Char('k')}; }
  int bitrate;
};

}  // namespace zd
