/*
 * Asks ffmpeg for a sample format: "-sample_fmt" and the format's name, passed on exactly as the
 * caller gave it.
 */
#pragma once

#include "core/ffmpeg_helper/abstract_classes/cli_arguments.h"

namespace zd {

class AudioSampleFormatArgument : public CliArguments {
 public:
  explicit AudioSampleFormatArgument(QString sampleFormat) : sampleFormat(std::move(sampleFormat)) {}
  QStringList toArgs() const override { return {QStringLiteral("-sample_fmt"), sampleFormat}; }
  QString sampleFormat;
};

}  // namespace zd
