/*
 * Decides whether an audio file decodes to its end and takes its SHA-256 along the way. checkFile
 * first offers the path to the FLAC route, where one read feeds both the decoder and the hash; a
 * file that is not FLAC goes to ffmpeg while digestOf reads it separately. ffmpeg's arguments and
 * the parser of its output depend on each other: readAudioCheck looks for the level tags, the
 * Duration line and the progress keys that audioCheckArguments asks for. Failures come back as a
 * problem text or an absent digest.
 */
#include "services/download/file_checks.h"

#include "core/file_work.h"
#include "platform/plugin_registry.h"
#include "services/download/flac_check.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <openssl/evp.h>

#include <memory>

namespace zd::fileChecks {

namespace {

// SHA-256 of bytes fed in pieces.
class Sha256 {
 public:
  Sha256() : m_ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    m_ok = m_ctx && EVP_DigestInit_ex(m_ctx.get(), EVP_sha256(), nullptr) == 1;
  }
  void add(const char* data, qint64 size) {
    // A failed step leaves m_ok false for good, so finish gives nothing instead of the checksum of
    // only some bytes.
    if (m_ok) m_ok = EVP_DigestUpdate(m_ctx.get(), data, std::size_t(size)) == 1;
    m_size += size;
  }
  // The digest of a file whose every byte was added.
  std::optional<FileDigest> finish(const QFileInfo& info) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Finalising ends the context, so finish can give a digest only once per object.
    if (!m_ok || EVP_DigestFinal_ex(m_ctx.get(), digest, &length) != 1) return std::nullopt;
    FileDigest out;
    // The size is the count of bytes fed in, not what the file system reports.
    out.size = m_size;
    out.modified = info.lastModified().toMSecsSinceEpoch();
    out.sha256 = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
    return out;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> m_ctx;
  bool m_ok = false;
  qint64 m_size = 0;
};

}  // namespace

std::optional<FileDigest> digestOf(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  Sha256 sha;
  QByteArray buffer(1 << 20, Qt::Uninitialized);
  while (true) {
    const qint64 n = file.read(buffer.data(), buffer.size());
    // A read error drops the whole digest; only a read of 0 bytes counts as the end of the file.
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    sha.add(buffer.constData(), n);
  }
  return sha.finish(info);
}

QStringList audioCheckArguments(const QString& path) {
  // The "level+" prefix puts "[error] " and the like into each log line for errorLine to find, and
  // the info level is needed for the Duration line. Progress goes to standard output, apart from
  // the log.
  return {QStringLiteral("-nostdin"),  QStringLiteral("-hide_banner"), QStringLiteral("-nostats"),
          QStringLiteral("-loglevel"), QStringLiteral("level+info"),   QStringLiteral("-err_detect"),
          QStringLiteral("crccheck"),  QStringLiteral("-i"),           path,
          QStringLiteral("-map"),      QStringLiteral("0:a:0"),        QStringLiteral("-f"),
          QStringLiteral("null"),      QStringLiteral("-progress"),    QStringLiteral("pipe:1"),
          QStringLiteral("-")};
}

namespace {

// "[flac @ 0x55] [error] CRC error at PTS 857088" -> "CRC error at PTS 857088"
std::optional<QString> errorLine(const QString& line) {
  // Warnings are not listed, so they don't fail a file.
  static const QStringList kLevels{QStringLiteral("[error] "), QStringLiteral("[fatal] "), QStringLiteral("[panic] ")};
  for (const QString& level : kLevels) {
    const qsizetype at = line.indexOf(level);
    if (at >= 0) return line.mid(at + level.size()).trimmed();
  }
  return std::nullopt;
}

}  // namespace

AudioCheck readAudioCheck(const platform::ProcessResult& run) {
  AudioCheck check;
  if (!run.started) {
    check.problem = QStringLiteral("ffmpeg could not be run: ") + run.errorText;
    return check;
  }
  const QStringList errLines = QString::fromUtf8(run.standardError).split(QLatin1Char('\n'));
  static const QRegularExpression kDuration(QStringLiteral(R"(Duration: (\d+):(\d\d):(\d\d(?:\.\d+)?))"));
  for (const QString& line : errLines) {
    // The first error is kept, as later ones often only follow from it.
    if (const auto error = errorLine(line); error && check.problem.isEmpty()) check.problem = *error;
    if (check.declaredSeconds) continue;
    const QRegularExpressionMatch m = kDuration.match(line);
    // "Duration: 00:03:25.50" gives 0 * 3600 + 3 * 60 + 25.5 = 205.5 seconds. "Duration: N/A"
    // doesn't match and leaves the length undeclared.
    if (m.hasMatch())
      check.declaredSeconds =
          m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
  }
  // The progress blocks end with the last position decoded.
  for (const QByteArray& line : run.standardOutput.split('\n')) {
    if (line.startsWith("out_time_us=")) {
      bool ok = false;
      // 12 is the length of "out_time_us=". Each block overwrites the one before, and a value that
      // is not a positive number keeps the last good position.
      const qint64 us = line.mid(12).trimmed().toLongLong(&ok);
      if (ok && us > 0) check.decodedSeconds = double(us) / 1e6;
    }
  }
  // Checked only after both outputs were read, so a failed check still carries the seconds found.
  // An error line fails the file even when ffmpeg exits with 0.
  if (!check.problem.isEmpty()) return check;
  if (run.crashed || run.exitCode != 0) {
    check.problem = run.crashed ? QStringLiteral("ffmpeg crashed: ") + run.errorText
                                : QStringLiteral("ffmpeg ended with status %1").arg(run.exitCode);
    return check;
  }
  if (check.decodedSeconds <= 0) {
    check.problem = QStringLiteral("no audio could be decoded");
    return check;
  }
  if (check.declaredSeconds) {
    // Encoder delay and padding make lossy formats differ by a fraction of a second.
    const double slack = std::max(0.5, *check.declaredSeconds * 0.02);
    // Only too little audio fails. With 200 s declared the slack is 4 s, so 196 s passes and 195 s
    // does not; below 25 s the slack stays at 0.5 s.
    if (check.decodedSeconds + slack < *check.declaredSeconds) {
      check.problem = QStringLiteral("only %1 s of %2 s could be decoded")
                          .arg(check.decodedSeconds, 0, 'f', 2)
                          .arg(*check.declaredSeconds, 0, 'f', 2);
      return check;
    }
  }
  check.ok = true;
  return check;
}

namespace {

QCoro::Task<AudioCheck> checkWithFfmpeg(QString path) {
  auto* runner = platform::plugin<platform::FfmpegRunner>();
  if (!runner) {
    AudioCheck none;
    none.problem = QStringLiteral("no ffmpeg runner is available");
    co_return none;
  }
  QStringList arguments = audioCheckArguments(path);
  const platform::ProcessResult run = co_await runner->execute(std::move(arguments));
  co_return readAudioCheck(run);
}

}  // namespace

QCoro::Task<CheckedFile> checkFile(QString path) {
  // FLAC: decoded and digested in one pass on a file-work thread.
  const auto checkingFlac = [path]() -> std::optional<CheckedFile> {
    // Nothing here means "not FLAC" and leads to ffmpeg. A damaged file that isFlacFile accepts
    // still returns its result, so ffmpeg gives no second opinion.
    if (!isFlacFile(path)) return std::nullopt;
    const QFileInfo info(path);
    Sha256 sha;
    const auto feed = [&sha](const char* data, qint64 size) { sha.add(data, size); };
    CheckedFile out;
    out.checker = AudioChecker::libFlac;
    const FlacCheck flac = checkFlac(path, feed);
    out.audio = flac.audio;
    // If decoding stopped early, the hash covers only part of the file and must not be recorded.
    if (flac.readWhole) out.digest = sha.finish(info);
    return out;
  };
  std::optional<CheckedFile> flac = co_await runFileWork(checkingFlac);
  if (flac) co_return std::move(*flac);

  // Other formats: the checksum is taken while ffmpeg decodes the same file.
  const auto digesting = [path]() { return digestOf(path); };
  QCoro::Task<std::optional<FileDigest>> digestTask = runFileWork(digesting);
  CheckedFile out;
  out.audio = co_await checkWithFfmpeg(path);
  // Awaited whatever the audio check found, so a file with a problem can still carry its checksum.
  out.digest = co_await digestTask;
  co_return out;
}

}  // namespace zd::fileChecks
