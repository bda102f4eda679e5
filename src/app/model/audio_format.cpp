#include "model/audio_format.h"

#include <QtGlobal>

namespace zd {

namespace {

// The text of a catalogue key, or its English text while no catalogue holds it.
QString localized(const char* key, const char* english) {
  const QString text = qtTrId(key);
  return text.isEmpty() || text == QLatin1String(key) ? QString::fromUtf8(english) : text;
}

}  // namespace

QList<AudioFormat> AudioFormat::getAudioFormats() {
  return {
      {QStringLiteral("FLAC"), localized("format_flac", "FLAC"), QStringLiteral("flac"), std::nullopt},
      {QStringLiteral("ALAC"), localized("format_alac", "ALAC"), QStringLiteral("m4a"), std::nullopt},
      {QStringLiteral("AIFF"), localized("format_aif", "AIFF"), QStringLiteral("aif"), std::nullopt},
      {QStringLiteral("WAV"), localized("format_wav", "WAV"), QStringLiteral("wav"), std::nullopt},
      {QStringLiteral("FLAC CD"), localized("format_flac_cd", "FLAC"), QStringLiteral("flac"), std::nullopt},
      {QStringLiteral("ALAC CD"), localized("format_alac_cd", "ALAC"), QStringLiteral("m4a"), std::nullopt},
      {QStringLiteral("AIFF CD"), localized("format_aif_cd", "AIFF"), QStringLiteral("aif"), std::nullopt},
      {QStringLiteral("WAV CD"), localized("format_wav_cd", "WAV"), QStringLiteral("wav"), std::nullopt},
      {QStringLiteral("MP3"), localized("format_mp3", "MP3"), QStringLiteral("mp3"), 320},
      {QStringLiteral("AAC"), localized("format_aac", "AAC"), QStringLiteral("m4a"), 320},
  };
}

std::optional<AudioFormat> AudioFormat::byName(const QString& name) {
  for (const AudioFormat& f : getAudioFormats())
    if (f.name == name) return f;
  return std::nullopt;
}

}  // namespace zd
