/*
 * Makes the decisions of a conversion without running it: the ffmpeg options for a format, the
 * time a run may take and the name of the output. The functions share no state, and only
 * audioSecondsOfBlocking touches the disk; the length it finds is meant as input for
 * conversionTimeLimit.
 */
#include "services/audio_convert/convert_plan.h"

#include <QFile>
#include <QFileInfo>

#include <FLAC/metadata.h>

#include <algorithm>
#include <cmath>

namespace zd {

namespace {
// Returns the base type, so that options of different classes fit in one list.
template <typename T, typename... A>
std::shared_ptr<CliArguments> arg(A&&... a) {
  return std::make_shared<T>(std::forward<A>(a)...);
}
}  // namespace

QList<std::shared_ptr<CliArguments>> buildConvertOptions(const AudioFormat& format, std::optional<int> bitDepth) {
  QList<std::shared_ptr<CliArguments>> args{arg<LogLevelArgument>(LogLevel::info), arg<OverwriteArgument>()};
  // The format's bitrate only decides whether the option is given; the value passed is 320 either
  // way.
  if (format.bitrate) args.append(arg<AudioBitrateArgument>(320));
  const QString& name = format.name;
  const bool is24Bit = bitDepth == 24;
  if (name == QLatin1String("ALAC")) {
    args << arg<CopyVideoCodecArgument>() << arg<AudioCodecArgument>(QStringLiteral("alac"));
  } else if (name == QLatin1String("AIFF")) {
    // ffmpeg writes 16-bit PCM to AIFF and WAV unless told otherwise, so a 24-bit source must name
    // a 24-bit codec to keep its depth. An unknown depth leaves the default.
    if (is24Bit) args << arg<AudioCodecArgument>(QStringLiteral("pcm_s24be"));
  } else if (name == QLatin1String("WAV")) {
    if (is24Bit)
      args << arg<AudioCodecArgument>(QStringLiteral("pcm_s24le")) << arg<AudioSamplingArgument>(QStringLiteral("0"));
  } else if (name == QLatin1String("FLAC CD")) {
    args << arg<AudioCodecArgument>(QStringLiteral("flac")) << arg<AudioSampleFormatArgument>(QStringLiteral("s16"))
         << arg<AudioSamplingArgument>(QStringLiteral("44100"));
  } else if (name == QLatin1String("ALAC CD")) {
    // The planar s16p is used here because ffmpeg's ALAC encoder takes planar samples, unlike the
    // FLAC one.
    args << arg<CopyVideoCodecArgument>() << arg<AudioCodecArgument>(QStringLiteral("alac"))
         << arg<AudioSampleFormatArgument>(QStringLiteral("s16p"))
         << arg<AudioSamplingArgument>(QStringLiteral("44100"));
  } else if (name == QLatin1String("AIFF CD")) {
    args << arg<AudioCodecArgument>(QStringLiteral("pcm_s16be"))
         << arg<AudioSampleFormatArgument>(QStringLiteral("s16"))
         << arg<AudioSamplingArgument>(QStringLiteral("44100"));
  } else if (name == QLatin1String("WAV CD")) {
    args << arg<AudioCodecArgument>(QStringLiteral("pcm_s16le")) << arg<AudioSamplingArgument>(QStringLiteral("44100"));
  } else if (name == QLatin1String("AAC")) {
    // The cover picture stream is copied as for ALAC: the M4A muxer cannot
    // take the PNG that ffmpeg would otherwise re-encode it to.
    args << arg<CopyVideoCodecArgument>() << arg<AudioCodecArgument>(QStringLiteral("aac"));
  }
  // FLAC and MP3: ffmpeg picks the encoder from the output extension.
  return args;
}

std::chrono::milliseconds conversionTimeLimit(double trackSeconds, const ConvertTimeLimit& limit) {
  // With the default limit a 240 s track gets 2,400,000 ms, or 40 minutes, while a 20 s track
  // comes to 200 s and is raised to the 5 minute floor. Negative values count as 0.
  const double fromLength = std::max(0.0, trackSeconds) * std::max(0.0, limit.timesTrackLength) * 1000.0;
  // A day at most: a size of a damaged or hostile file cannot make it overflow.
  const double capped = std::min(fromLength, 24.0 * 3600 * 1000);
  return std::max(limit.floor, std::chrono::milliseconds(qint64(std::ceil(capped))));
}

double audioSecondsOfBlocking(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return 0;
  FLAC__StreamMetadata streamInfo;
  if (FLAC__metadata_get_streaminfo(QFile::encodeName(path).constData(), &streamInfo)) {
    const FLAC__StreamMetadata_StreamInfo& s = streamInfo.data.stream_info;
    // A total of 0 means "unknown" in FLAC, and a rate of 0 would divide by zero. 10,584,000
    // samples at 44,100 Hz give 240 s.
    if (s.sample_rate > 0 && s.total_samples > 0) return double(s.total_samples) / double(s.sample_rate);
  }
  // A file of 3,200,000 bytes counts as 200 s.
  return double(info.size()) / kAssumedBytesPerSecond;
}

QString replaceTrailingExtension(const QString& path, const std::optional<QString>& extension,
                                 const QString& newExtension) {
  QString base = path;
  // The comparison is case-sensitive. A path with another ending keeps it: "b.ogg" with ".flac"
  // and "m4a" becomes "b.ogg.m4a".
  if (extension && !extension->isEmpty() && base.endsWith(*extension)) base.chop(extension->size());
  return base + QLatin1Char('.') + newExtension;
}

}  // namespace zd
