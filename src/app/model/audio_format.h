#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace zd {

// One target format of the conversion.
struct AudioFormat {
  QString name;                // kept in the settings and in a track's selectedFormat
  QString label;               // shown in the format lists
  QString fileExtension;       // without the dot
  std::optional<int> bitrate;  // kbit/s, lossy formats only

  // A CD-quality target (16 bit, 44100 Hz).
  bool isCdQuality() const { return name.endsWith(QStringLiteral(" CD")); }

  // The ten formats in the order of the format lists, labels in the current
  // interface language.
  static QList<AudioFormat> getAudioFormats();
  // The first format of that name, or nothing.
  static std::optional<AudioFormat> byName(const QString& name);
};

// The formats of the format lists sorted into their groups by name, each
// group in the order of the formats given.
struct AudioFormatGroups {
  static const QStringList kLosslessNames;
  static const QStringList kCdQualityNames;
  static const QStringList kLossyNames;

  QList<AudioFormat> lossless;
  QList<AudioFormat> cdQuality;
  QList<AudioFormat> lossy;
  QList<AudioFormat> other;  // every name of no group above

  static AudioFormatGroups of(const QList<AudioFormat>& formats);
};

// How a screen lists the groups.
struct FormatMenuOptions {
  bool lossless = true;  // offer the lossless group
  bool other = false;    // offer the other group, under "Other"; its entries show and choose the label
  // Lossless and lossy entries show the name ("FLAC") instead of the label;
  // CD-quality entries show the label under their header in any case.
  bool namesOutsideCdQuality = false;
};

// The entries of a format list: for each group offered and not empty, a
// header ({header: true, text, value: ""}) that cannot be chosen, then one
// entry per format ({header: false, text, value: the name}). Header texts in
// the current interface language.
QVariantList formatMenuEntries(const AudioFormatGroups& groups, const FormatMenuOptions& options);

}  // namespace zd
