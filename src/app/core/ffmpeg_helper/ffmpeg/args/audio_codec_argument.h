/*
 * Chooses ffmpeg's audio encoder: "-c:a" followed by the codec name, exactly as the caller gave
 * it.
 */
#pragma once

#include "core/ffmpeg_helper/abstract_classes/cli_arguments.h"

namespace zd {

class AudioCodecArgument : public CliArguments {
 public:
  explicit AudioCodecArgument(QString codec) : codec(std::move(codec)) {}
  QStringList toArgs() const override { return {QStringLiteral("-c:a"), codec}; }
  QString codec;
};

}  // namespace zd
