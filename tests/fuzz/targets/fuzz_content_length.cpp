// The "Content-Length" value of a download's answer: for any header value,
// the size read is in 0 to the accepted maximum, is exactly the number the
// value writes (each element of a list, blanks and leading zeros aside), is
// read back from its own decimal form, and is refused only for a value that
// is not such a number or list, lists different sizes, or is too large.
// The byte counts summed from such sizes never wrap round.
//
// Input: the header value as the server sent it; after a 0 byte, two 64-bit
// numbers for the saturating sum.

#include "fuzz_support.h"

#include "core/download_manager/content_length.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <limits>

using namespace zd;
using zd::fuzz::shown;

namespace {

QByteArray blanksTrimmed(QByteArray text) {
  while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t')) text.remove(0, 1);
  while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t')) text.chop(1);
  return text;
}

bool allDigits(const QByteArray& text) {
  if (text.isEmpty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Digits without their leading zeros ("0" for zero).
QByteArray canonical(QByteArray digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove(0, 1);
  return digits;
}

// Whether the canonical digits are at most the bound, compared as text.
bool withinBound(const QByteArray& digits) {
  const QByteArray bound = QByteArray::number(kMaxContentLength);
  return digits.size() < bound.size() || (digits.size() == bound.size() && digits <= bound);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes bytes(data, size);
  const std::string_view header = bytes.text();
  const QByteArray value(header.data(), qsizetype(header.size()));
  const std::optional<qint64> length = parseContentLength(value);

  // The reference: the elements of the list, each a number, all the same, in bounds.
  std::optional<QByteArray> expected;
  bool wellFormed = true;
  for (const QByteArray& element : value.split(',')) {
    const QByteArray digits = blanksTrimmed(element);
    if (!allDigits(digits) || (expected && *expected != canonical(digits))) {
      wellFormed = false;
      break;
    }
    expected = canonical(digits);
  }
  const bool accepted = wellFormed && expected && withinBound(*expected);

  FUZZ_CHECK(length.has_value() == accepted, "\"%s\" was %s", shown(header).c_str(), length ? "accepted" : "refused");
  if (length) {
    FUZZ_CHECK(*length >= 0 && *length <= kMaxContentLength, "\"%s\" gave %lld", shown(header).c_str(),
               static_cast<long long>(*length));
    FUZZ_CHECK(QByteArray::number(*length) == *expected, "\"%s\" gave %lld", shown(header).c_str(),
               static_cast<long long>(*length));
    FUZZ_CHECK(parseContentLength(QByteArray::number(*length)) == length, "%lld is not read back",
               static_cast<long long>(*length));
  }

  const auto a = static_cast<qint64>(bytes.u64());
  const auto b = static_cast<qint64>(bytes.u64());
  const __int128 exact = static_cast<__int128>(a) + b;
  const __int128 held =
      std::clamp<__int128>(exact, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
  FUZZ_CHECK(saturatingAdd(a, b) == static_cast<qint64>(held), "%lld + %lld gave %lld", static_cast<long long>(a),
             static_cast<long long>(b), static_cast<long long>(saturatingAdd(a, b)));
  return 0;
}
