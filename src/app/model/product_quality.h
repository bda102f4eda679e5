#pragma once

#include <QString>

#include <optional>

namespace zd {

// The quality label of an album ("24-Bit - 96 kHz") or, in the short form, of
// a track ("24Bit - 96kHz"). Absent values show as "-" and " - ".
QString qualityLabel(std::optional<qint64> bitDepth, std::optional<qint64> samplingRate, bool shortForm);

// Above CD quality: more than 16 bits or more than 44100 Hz.
bool isHiResQuality(std::optional<qint64> bitDepth, std::optional<qint64> samplingRate);

}  // namespace zd
