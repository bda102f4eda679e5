#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace zd {

// The largest file a download accepts as announced: far above any track,
// cover or booklet, and far below where sums of a few of them could overflow.
inline constexpr qint64 kMaxContentLength = qint64(1) << 40;  // 1 TiB

// The size a "Content-Length" header announces: one run of decimal digits,
// with optional blanks around it, or a list of equal such values (as a proxy
// may leave a repeated header). Nothing when the value is missing, malformed,
// lists different sizes, or is above kMaxContentLength: such a length is
// unknown, never trusted.
std::optional<qint64> parseContentLength(QByteArrayView value);

// a + b for byte counts, held at the largest value instead of overflowing.
qint64 saturatingAdd(qint64 a, qint64 b);

}  // namespace zd
