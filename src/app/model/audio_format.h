#pragma once

#include <QList>
#include <QString>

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

}  // namespace zd
