#pragma once

#include "core/ffmpeg_helper/abstract_classes/cli_arguments.h"
#include "core/ffmpeg_helper/ffmpeg/ffmpeg_input.h"

#include <QList>

#include <memory>

namespace zd {

class FFMpegCommand {
 public:
  QList<FFMpegInput> inputs;
  QList<std::shared_ptr<CliArguments>> args;
  QString outputFilepath;

  // Inputs, then options, then the output file: one argument per string,
  // handed to the runner as a list (never through a shell).
  QStringList toCli() const {
    QStringList cli;
    for (const FFMpegInput& input : inputs) cli += input.args;
    for (const auto& arg : args) cli += arg->toArgs();
    cli.append(ffmpegFileUrl(outputFilepath));
    return cli;
  }
};

}  // namespace zd
