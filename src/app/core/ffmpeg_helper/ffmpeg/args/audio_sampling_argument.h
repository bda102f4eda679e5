/*
 * Passes an output sample rate to ffmpeg as "-ar" and the rate, which stays text from caller to
 * command.
 */
#pragma once

#include "core/ffmpeg_helper/abstract_classes/cli_arguments.h"

namespace zd {

// "0" keeps the source rate.
class AudioSamplingArgument : public CliArguments {
 public:
  explicit AudioSamplingArgument(QString sampleRate) : sampleRate(std::move(sampleRate)) {}
  QStringList toArgs() const override { return {QStringLiteral("-ar"), sampleRate}; }
  QString sampleRate;
};

}  // namespace zd
