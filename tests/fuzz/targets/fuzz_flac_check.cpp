// The in-process check of finished FLAC files: for any file, the check ends
// (no crash, no leak, no endless decode), every byte of the file reaches the
// checksum once and in order, and a file it passes has decoded audio, at
// least as much as its STREAMINFO declares.
//
// Input: the file's bytes as they are.

#include "fuzz_support.h"

#include "services/download/flac_check.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>

using namespace zd;

namespace {

QString& filePath() {
  static QString path;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QByteArray folder = QDir::tempPath().toLocal8Bit() + "/zd-fuzz-flac-XXXXXX";
  if (!mkdtemp(folder.data())) std::abort();
  filePath() = QString::fromLocal8Bit(folder) + QStringLiteral("/track.flac");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  {
    QFile file(filePath());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(input) == input.size(),
               "the input could not be written to %s", qPrintable(filePath()));
  }
  (void)fileChecks::isFlacFile(filePath());

  QByteArray seen;
  const fileChecks::FlacCheck check =
      fileChecks::checkFlac(filePath(), [&seen](const char* bytes, qint64 n) { seen.append(bytes, qsizetype(n)); });
  FUZZ_CHECK(check.readWhole, "a readable file was not read whole");
  FUZZ_CHECK(seen == input, "the checksum saw %lld bytes of %zu, or not in order", static_cast<long long>(seen.size()),
             size);
  if (check.audio.ok) {
    FUZZ_CHECK(check.audio.problem.isEmpty(), "a passed file has a problem: %s", qPrintable(check.audio.problem));
    FUZZ_CHECK(check.audio.decodedSeconds > 0, "a passed file has no decoded audio");
    if (check.audio.declaredSeconds)
      FUZZ_CHECK(check.audio.decodedSeconds + 1e-9 >= *check.audio.declaredSeconds,
                 "a passed file decoded %f s of the %f s it declares", check.audio.decodedSeconds,
                 *check.audio.declaredSeconds);
  } else {
    FUZZ_CHECK(!check.audio.problem.isEmpty(), "a failed file has no problem text");
  }
  return 0;
}
