/*
 * Supplies the conversion formats, sorts them into groups by name and flattens the groups into the
 * entries of a format list. The name is the identity throughout: byName looks it up,
 * AudioFormatGroups::of sorts by it, and the main groups hand it back as the chosen value. Labels
 * are for display and may repeat between formats.
 */
#include "model/audio_format.h"

#include <QVariantMap>
#include <QtGlobal>

namespace zd {

namespace {

// The text of a catalogue key, or its English text while no catalogue holds it.
QString localized(const char* key, const char* english) {
  // qtTrId returns the key itself when no installed translation holds it, hence the comparison
  // with the key below.
  const QString text = qtTrId(key);
  return text.isEmpty() || text == QLatin1String(key) ? QString::fromUtf8(english) : text;
}

QVariantMap menuEntry(bool header, const QString& text, const QString& value) {
  return {{QStringLiteral("header"), header}, {QStringLiteral("text"), text}, {QStringLiteral("value"), value}};
}

}  // namespace

// The list is built anew on each call, so labels follow a change of language. "FLAC" and "FLAC CD"
// share the extension and the English label; only the name tells them apart.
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

// The comparison is exact and case-sensitive: "flac" finds nothing. Neither do "ORIGINAL", "DSD"
// and "WMA", which the groups below know but getAudioFormats does not list.
std::optional<AudioFormat> AudioFormat::byName(const QString& name) {
  for (const AudioFormat& f : getAudioFormats())
    if (f.name == name) return f;
  return std::nullopt;
}

const QStringList AudioFormatGroups::kLosslessNames{QStringLiteral("ORIGINAL"), QStringLiteral("ALAC"),
                                                    QStringLiteral("FLAC"),     QStringLiteral("AIFF"),
                                                    QStringLiteral("WAV"),      QStringLiteral("DSD")};
const QStringList AudioFormatGroups::kCdQualityNames{QStringLiteral("ALAC CD"), QStringLiteral("FLAC CD"),
                                                     QStringLiteral("AIFF CD"), QStringLiteral("WAV CD")};
const QStringList AudioFormatGroups::kLossyNames{QStringLiteral("MP3"), QStringLiteral("AAC"), QStringLiteral("WMA")};

// Each format lands in exactly one group, the first whose names contain it. The ten formats of
// getAudioFormats give four lossless, four CD-quality, two lossy and no others.
AudioFormatGroups AudioFormatGroups::of(const QList<AudioFormat>& formats) {
  AudioFormatGroups groups;
  for (const AudioFormat& format : formats) {
    if (kLosslessNames.contains(format.name))
      groups.lossless << format;
    else if (kCdQualityNames.contains(format.name))
      groups.cdQuality << format;
    else if (kLossyNames.contains(format.name))
      groups.lossy << format;
    else
      groups.other << format;
  }
  return groups;
}

// With the ten formats and default options this gives 13 entries, three headers and ten formats;
// with lossless off, 8 remain.
QVariantList formatMenuEntries(const AudioFormatGroups& groups, const FormatMenuOptions& options) {
  QVariantList entries;
  // The text and value parameters are functions that pick the field to show and the field to
  // choose. An empty group returns before its header is added, so no header stands alone.
  const auto addGroup = [&entries](const QString& header, const QList<AudioFormat>& formats, auto text, auto value) {
    if (formats.isEmpty()) return;
    entries << menuEntry(true, header, QString());
    for (const AudioFormat& f : formats) entries << menuEntry(false, text(f), value(f));
  };
  const auto name = [](const AudioFormat& f) { return f.name; };
  const auto label = [](const AudioFormat& f) { return f.label; };
  // CD-quality entries bypass this choice and use the label. Their value is still the name, so two
  // entries that both read "FLAC" choose different formats.
  const auto shown = [&options](const AudioFormat& f) { return options.namesOutsideCdQuality ? f.name : f.label; };
  //% "Lossless"
  if (options.lossless) addGroup(qtTrId("format_lossless"), groups.lossless, shown, name);
  //% "CD Quality"
  addGroup(qtTrId("format_cdquality"), groups.cdQuality, label, name);
  //% "Lossy"
  addGroup(qtTrId("format_lossy"), groups.lossy, shown, name);
  if (options.other) addGroup(QStringLiteral("Other"), groups.other, label, label);
  return entries;
}

}  // namespace zd
