#pragma once

#include "platform/ffmpeg_runner.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace zd {

// Checks of the files that the downloads leave: their checksum, and whether
// their audio plays from start to end.
namespace fileChecks {

struct FileDigest {
  qint64 size = 0;
  qint64 modified = 0;  // milliseconds since 1970
  QString sha256;       // lower-case hex
};

// Reads the whole file (blocking: file work only). Nothing when it is not a
// readable regular file.
std::optional<FileDigest> digestOf(const QString& path);

// What decoding a file to nothing found.
struct AudioCheck {
  bool ok = false;
  QString problem;                        // why not, for the log and the user
  double decodedSeconds = 0;              // audio decoded up to the end
  std::optional<double> declaredSeconds;  // the length the file announces
};

// ffmpeg's arguments: decode the first audio stream to nothing, checking
// checksums where the format has them, with progress on standard output and
// every log line prefixed by its level.
QStringList audioCheckArguments(const QString& path);
// Reads such a run: ok when ffmpeg ran to its end without an error line and
// decoded about as much audio as the file declares (or some, when it
// declares nothing).
AudioCheck readAudioCheck(const platform::ProcessResult& run);

// Which program decodes a file for the check: FLAC files are decoded in this
// process by libFLAC (starting ffmpeg costs more than decoding a track),
// everything else by ffmpeg.
enum class AudioChecker { libFlac, ffmpeg };

// The audio check and the checksum of one file together; for a FLAC file
// both come from one read of it.
struct CheckedFile {
  AudioCheck audio;
  std::optional<FileDigest> digest;  // nothing when the file cannot be read
  AudioChecker checker = AudioChecker::ffmpeg;
};
QCoro::Task<CheckedFile> checkFile(QString path);

}  // namespace fileChecks
}  // namespace zd
