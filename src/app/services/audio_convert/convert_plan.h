#pragma once

#include "core/ffmpeg_helper/abstract_classes/cli_arguments.h"
#include "model/audio_format.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace zd {

// What a conversion reads from its track.
struct ConvertSource {
  std::optional<QString> downloadFullPath;  // the downloaded file
  std::optional<QString> outputFullPath;    // output folder joined with the download file name
  std::optional<QString> extension;         // of the downloaded file, with its dot
  std::optional<QString> selectedFormat;
  std::optional<int> bitDepth;
  // For the step report of a failure.
  QString quality;
  QString trackId;
  std::optional<QString> isrc;
};

class TrackModel;
ConvertSource convertSourceOf(const TrackModel& track);

// The options after the input: log level, overwrite, the bitrate of lossy
// formats and the options of the format.
QList<std::shared_ptr<CliArguments>> buildConvertOptions(const AudioFormat& format, std::optional<int> bitDepth);

// path with its trailing extension (with dot) replaced by "." + newExtension.
// Only the end of the file name changes, never a folder holding the same text.
QString replaceTrailingExtension(const QString& path, const std::optional<QString>& extension,
                                 const QString& newExtension);

}  // namespace zd
