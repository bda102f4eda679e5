#include "model/product_quality.h"

#include <QLocale>

namespace zd {

namespace {

// The rate in kHz with at least one fractional digit: 96000 gives "96.0",
// 44100 gives "44.1", 11025 gives "11.025".
QString kiloHertz(qint64 hertz) {
  QString text = QString::number(double(hertz) / 1000.0, 'g', QLocale::FloatingPointShortest);
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf")) &&
      !text.contains(QLatin1String("nan"))) {
    text += QStringLiteral(".0");
  }
  return text;
}

}  // namespace

QString qualityLabel(std::optional<qint64> bitDepth, std::optional<qint64> samplingRate, bool shortForm) {
  QString text = bitDepth ? QString::number(*bitDepth) : QStringLiteral("-");
  text += shortForm ? QStringLiteral("Bit - ") : QStringLiteral("-Bit - ");
  text += samplingRate ? kiloHertz(*samplingRate) : QStringLiteral(" - ");
  text += shortForm ? QStringLiteral("kHz") : QStringLiteral(" kHz");
  // Every ".0" goes, not only a trailing one: 11025 Hz shows as 1125.
  text.remove(QStringLiteral(".0"));
  return text;
}

bool isHiResQuality(std::optional<qint64> bitDepth, std::optional<qint64> samplingRate) {
  return (bitDepth && *bitDepth > 16) || (samplingRate && *samplingRate > 44100);
}

}  // namespace zd
