#pragma once

#include <QString>

#include <optional>

namespace zd {

// How sizes, speeds and durations read, in the window and in the terminal alike.

// A size as the lists show it, from its decimal text: "512 B", "1.50 KB",
// "3 MB" (whole units without decimals); "-" for text that is not a number.
QString fileSizeText(const QString& bytes);
// A byte count with three significant digits: "512 B", "12.3 KiB", "1.23 GiB".
QString bytesText(qint64 bytes);
// A transfer speed's amount in the units of the sizes beside it, always with
// decimals above bytes (a rounded speed would jump): "820 B", "1.25 MB".
QString speedAmountText(double bytesPerSecond);
// "0:42", "12:05", "1:02:03"; "--:--" when it cannot be told.
QString durationText(std::optional<double> seconds);

}  // namespace zd
