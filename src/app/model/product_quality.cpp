#include "model/product_quality.h"

#include <QLocale>

namespace zd {

namespace {

// The rate in kHz in its shortest decimal form, without a ".0" for whole
// values: 96000 gives "96", 44100 gives "44.1", 11025 gives "11.025".
QString kiloHertz(qint64 hertz) { return QString::number(double(hertz) / 1000.0, 'f', QLocale::FloatingPointShortest); }

}  // namespace

QString qualityLabel(std::optional<qint64> bitDepth, std::optional<qint64> samplingRate, bool shortForm) {
  QString text = bitDepth ? QString::number(*bitDepth) : QStringLiteral("-");
  text += shortForm ? QStringLiteral("Bit - ") : QStringLiteral("-Bit - ");
  text += samplingRate ? kiloHertz(*samplingRate) : QStringLiteral(" - ");
  text += shortForm ? QStringLiteral("kHz") : QStringLiteral(" kHz");
  return text;
}

bool isHiResQuality(std::optional<qint64> bitDepth, std::optional<qint64> samplingRate) {
  return (bitDepth && *bitDepth > 16) || (samplingRate && *samplingRate > 44100);
}

}  // namespace zd
