#pragma once

#include "model/audio_format.h"
#include "services/audio_convert/ffmpeg_command.h"

#include <QList>
#include <QString>

#include <chrono>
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

// How long one ffmpeg run may take: generous (a busy machine, a slow stick
// or share as the output folder), from the length of the track, never less
// than the floor. A run past it is stopped: ffmpeg waiting for ever would
// hold every conversion after it.
struct ConvertTimeLimit {
  std::chrono::milliseconds floor{std::chrono::minutes(5)};
  double timesTrackLength = 10;
};
std::chrono::milliseconds conversionTimeLimit(double trackSeconds, const ConvertTimeLimit& limit);

// Bytes per second assumed of a file whose length cannot be read: low for
// every format the store sells (128 kbit/s), so that the length comes out
// longer than it is, never shorter.
inline constexpr double kAssumedBytesPerSecond = 16000;

// The length of the audio file in seconds: a FLAC file's own (the sample count
// of its STREAMINFO block); for other files, or when it declares none, the
// length its size would have at kAssumedBytesPerSecond. 0 for a file that
// cannot be read. Blocking: file work only.
double audioSecondsOfBlocking(const QString& path);

}  // namespace zd
