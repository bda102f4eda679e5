#include "core/download_manager/content_length.h"

#include <limits>

namespace zd {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView trimmed(QByteArrayView text) {
  while (!text.isEmpty() && isBlank(text.front())) text = text.sliced(1);
  while (!text.isEmpty() && isBlank(text.back())) text.chop(1);
  return text;
}

// One element of the list: digits only, at most kMaxContentLength.
std::optional<qint64> parseOne(QByteArrayView text) {
  text = trimmed(text);
  if (text.isEmpty()) return std::nullopt;
  qint64 value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked at every digit: the value never grows past the bound, so it never overflows.
    if (value > kMaxContentLength) return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<qint64> parseContentLength(QByteArrayView value) {
  std::optional<qint64> length;
  while (true) {
    const qsizetype comma = value.indexOf(',');
    const std::optional<qint64> one = parseOne(comma < 0 ? value : value.first(comma));
    if (!one || (length && *length != *one)) return std::nullopt;
    length = one;
    if (comma < 0) return length;
    value = value.sliced(comma + 1);
  }
}

qint64 saturatingAdd(qint64 a, qint64 b) {
  qint64 sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
  }
  return sum;
}

}  // namespace zd
