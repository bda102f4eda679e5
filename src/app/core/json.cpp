/*
 * Reads and writes JSON on top of the nlohmann library, with a depth limit and error texts that
 * leave out the input. parseJson runs prescan over the text first, then the library, and turns the
 * library's exceptions into DecodeError. dumpJson writes through dumpInto and appendJsonString,
 * and falls back to the library when they meet something they cannot write. decodeJsonEscape and
 * readJsonString handle one escape or one literal without building a document. JsonObjectReader
 * fetches typed members of a parsed object and throws a DecodeError naming the key when one does
 * not fit.
 */
#include "core/json.h"
#include "core/json_escape.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace zd {

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The character must have passed isHexDigit: whatever is not a digit or a to f is computed as if
// it were A to F.
std::uint32_t hexValue(char c) {
  if (c >= '0' && c <= '9') return std::uint32_t(c - '0');
  if (c >= 'a' && c <= 'f') return std::uint32_t(c - 'a' + 10);
  return std::uint32_t(c - 'A' + 10);
}

// The code unit of the "\uXXXX" escape at pos, or nothing when there is none.
std::optional<std::uint32_t> unicodeEscapeAt(std::string_view text, std::size_t pos) {
  // The length test comes first, so the indexing below stays inside the text, also when a caller
  // looks past an escape at the very end.
  if (pos + 6 > text.size() || text[pos] != '\\' || text[pos + 1] != 'u') return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = pos + 2; i < pos + 6; ++i) {
    if (!isHexDigit(text[i])) return std::nullopt;
    value = (value << 4) | hexValue(text[i]);
  }
  return value;
}

bool isHighSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// One pass over the text before the library parses it: refuses documents
// nested deeper than kMaxJsonDepth, and finds the "\uXXXX" escapes of
// unpaired surrogates (a cut emoji), which the library refuses outright; they
// stand for U+FFFD, as in a browser. Returns the offsets of their hex digits.
// Brackets inside strings do not count; malformed input is left for the
// parser to reject.
std::vector<std::size_t> prescan(std::string_view text) {
  std::vector<std::size_t> loneSurrogates;
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        if (const auto unit = unicodeEscapeAt(text, i); unit && (isHighSurrogate(*unit) || isLowSurrogate(*unit))) {
          const auto next = unicodeEscapeAt(text, i + 6);
          if (isHighSurrogate(*unit) && next && isLowSurrogate(*next)) {
            // Together with the loop's own increment this steps over the 12 characters of both
            // escapes.
            i += 11;  // a whole pair
            continue;
          }
          // Just the lone escape is consumed, 6 characters with the loop's increment, so that a
          // second high surrogate right after it gets its own chance to pair.
          loneSurrogates.push_back(i + 2);
          i += 5;
          continue;
        }
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        // Exactly kMaxJsonDepth open brackets are accepted and one more throws, before the library
        // has built anything.
        if (++depth > kMaxJsonDepth) {
          throw DecodeError(QStringLiteral("JSON nested deeper than %1 levels").arg(kMaxJsonDepth));
        }
        break;
      case ']':
      case '}':
        // Extra closing brackets can take the depth below zero; such text is malformed and the
        // parser refuses it.
        --depth;
        break;
      default:
        break;
    }
  }
  return loneSurrogates;
}

// What the library found wrong, and where, without the text it read there:
// an answer's excerpt can hold a signed address or a token.
QString faultOf(const Json::exception& e) {
  const std::string_view what = e.what();
  if (const auto* parse = dynamic_cast<const Json::parse_error*>(&e)) {
    // "[json.exception.parse_error.101] parse error at line 1, column 9: syntax
    // error while parsing value - invalid literal; last read: '...'; expected ..."
    std::string_view kind = what;
    // Cuts the message down to the part between "syntax error" and "; last read:". In the sample
    // above that leaves "syntax error while parsing value - invalid literal".
    if (const auto start = kind.find("syntax error"); start != std::string_view::npos) {
      kind.remove_prefix(start);
      kind = kind.substr(0, kind.find("; last read:"));
    } else {
      kind = "syntax error";
    }
    return QStringLiteral(": parse error at byte %1: %2")
        .arg(parse->byte)
        .arg(QString::fromUtf8(kind.data(), qsizetype(kind.size())));
  }
  // Other faults (a number out of range) quote the value read; only the kind is kept.
  if (e.id == 406) return QStringLiteral(": a number out of range");
  // The library's message is dropped and only its numeric id is told.
  return QStringLiteral(": error %1").arg(e.id);
}

QString kindName(const Json& v) { return QString::fromLatin1(v.type_name()); }

}  // namespace

// Faults are told by position and kind, without the text read there (an
// answer's excerpt may hold a signed address); the escape of an unpaired
// surrogate ("\ud83d" of a cut emoji) reads as U+FFFD, as in a browser.
Json parseJson(std::string_view text) {
  // Outside the try block: the DecodeError of a document nested too deeply goes to the caller as
  // it is.
  const std::vector<std::size_t> loneSurrogates = prescan(text);
  try {
    if (loneSurrogates.empty()) return Json::parse(text.begin(), text.end());
    // The same length, so that the positions of faults stay those of the text.
    std::string repaired(text);
    for (const std::size_t at : loneSurrogates) repaired.replace(at, 4, "fffd");
    return Json::parse(repaired.begin(), repaired.end());
  } catch (const Json::exception& e) {
    throw DecodeError(QStringLiteral("Invalid JSON") + faultOf(e));
  }
}

Json parseJson(const QByteArray& text) {
  return parseJson(std::string_view(text.constData(), std::size_t(text.size())));
}

Json parseJson(const QString& text) { return parseJson(text.toUtf8()); }

namespace {

// Expects a code point up to 0x10FFFF that is not a surrogate; callers replace those first. For
// example, 0x20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

template <typename T>
void appendNumber(std::string& out, T value) {
  // The longest 64-bit integers take 20 characters, sign included, so to_chars cannot run out of
  // room and its error code needs no check.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Writes compact JSON recursively. On false the output is left cut off in the middle, and the
// caller must discard it.
bool dumpInto(std::string& out, const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      out += "null";
      return true;
    case Json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      return true;
    case Json::value_t::number_integer:
      appendNumber(out, v.get<std::int64_t>());
      return true;
    case Json::value_t::number_unsigned:
      appendNumber(out, v.get<std::uint64_t>());
      return true;
    case Json::value_t::number_float:
      // Floating-point numbers are left to the library, so their text is the same whichever path
      // dumpJson takes.
      out += v.dump();
      return true;
    case Json::value_t::string:
      return appendJsonString(out, v.get_ref<const std::string&>());
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : v) {
        if (!first) out += ',';
        first = false;
        if (!dumpInto(out, element)) return false;
      }
      out += ']';
      return true;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ',';
        first = false;
        if (!appendJsonString(out, it.key())) return false;
        out += ':';
        if (!dumpInto(out, it.value())) return false;
      }
      out += '}';
      return true;
    }
    default:
      // Binary and discarded values have no JSON text of their own here, so they too send dumpJson
      // to the library.
      return false;
  }
}

}  // namespace

// Length of the well-formed UTF-8 sequence at p, or 0 when there is none. ASCII bytes also give 0,
// so callers handle those first, and p must be before end.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = p[0];
  auto cont = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    // The bounds test precedes the read, so a sequence cut off by the end of the text counts as
    // malformed.
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  // Lead bytes C0 and C1 are left out: they could only encode ASCII in a longer form than needed.
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  // After E0 a second byte below A0 would be an overlong form of a code point under 0x800.
  if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  // After ED a second byte above 9F would encode a surrogate, for example ED A0 80 for D800.
  if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  // After F4 a second byte above 8F would pass 0x10FFFF, the last code point.
  if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

// Appends the text as a quoted literal. On malformed UTF-8 it returns false and leaves out with
// exactly the content it had before the call.
bool appendJsonString(std::string& out, std::string_view utf8) {
  static const char* const kHex = "0123456789abcdef";
  const std::size_t start = out.size();
  // One pass to size the result: long texts escaped again would otherwise be copied as they grow.
  std::size_t extra = 0;
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      extra += 1;
    } else if (c < 0x20) {
      extra += 5;
    }
  }
  out.reserve(out.size() + utf8.size() + extra + 2);
  out += '"';
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    const auto* run = p;
    while (p < end && *p >= 0x20 && *p != '"' && *p != '\\' && *p < 0x80) ++p;
    // Stretches of plain ASCII are copied whole; only quotes, backslashes, control bytes and
    // multi-byte sequences leave this fast path.
    out.append(reinterpret_cast<const char*>(run), std::size_t(p - run));
    if (p == end) break;
    const unsigned char c = *p;
    if (c >= 0x80) {
      const std::size_t n = utf8SequenceLength(p, end);
      if (n == 0) {
        // Takes back the opening quote and everything appended since.
        out.resize(start);
        return false;
      }
      out.append(reinterpret_cast<const char*>(p), n);
      p += n;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    ++p;
  }
  out += '"';
  return true;
}

namespace {

// Whether the text after a high surrogate's escape (at its offset 6) holds
// the escape of its low half: 1 yes, 0 no, -1 not known until more arrives.
int lowSurrogateFollows(std::string_view text) {
  const std::string_view rest = text.substr(6);
  if (rest.empty()) return -1;
  if (rest[0] != '\\') return 0;
  if (rest.size() < 2) return -1;
  if (rest[1] != 'u') return 0;
  // A character that is not a hex digit settles the answer even before all four have arrived.
  for (std::size_t i = 2; i < std::min<std::size_t>(rest.size(), 6); ++i)
    if (!isHexDigit(rest[i])) return 0;
  const auto unit = unicodeEscapeAt(rest, 0);
  // The digits so far are valid but fewer than four.
  if (!unit) return -1;
  return isLowSurrogate(*unit) ? 1 : 0;
}

}  // namespace

// Decodes the escape at the start of text, which must begin with a backslash. Returns how many
// characters it took, 0 when more input is needed to decide, or npos when it is invalid; written
// is set only on success. The output is never longer than the escape: 6 characters give at most 3
// bytes and a pair of 12 gives 4, which is what lets readJsonStringInto size its buffer by the
// literal.
std::size_t decodeJsonEscape(std::string_view text, char* out, std::size_t& written) {
  constexpr std::size_t kInvalid = std::string_view::npos;
  if (text.size() < 2) return 0;
  if (const char simple = kJsonSimpleEscape[static_cast<unsigned char>(text[1])]) {
    out[0] = simple;
    written = 1;
    return 2;
  }
  if (text[1] != 'u') return kInvalid;
  if (text.size() < 6) {
    // Reports a wrong digit at once instead of asking for input that could not mend it.
    for (std::size_t i = 2; i < text.size(); ++i)
      if (!isHexDigit(text[i])) return kInvalid;
    return 0;
  }
  const auto unit = unicodeEscapeAt(text, 0);
  if (!unit) return kInvalid;
  std::uint32_t cp = *unit;
  std::size_t length = 6;
  if (isHighSurrogate(cp)) {
    const int paired = lowSurrogateFollows(text);
    // The half may still find its partner in the next piece of input, so nothing is consumed yet.
    if (paired < 0) return 0;
    if (paired > 0) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (*unicodeEscapeAt(text, 6) - 0xDC00);
      length = 12;
    } else {
      // The length stays 6, so whatever follows the lone half is read on its own.
      cp = 0xFFFD;
    }
  } else if (isLowSurrogate(cp)) {
    cp = 0xFFFD;
  }
  std::string encoded;
  appendUtf8(encoded, cp);
  std::memcpy(out, encoded.data(), encoded.size());
  written = encoded.size();
  return length;
}

namespace {

// The literal is unescaped in place into a buffer as large as the literal
// itself: a first pass finds its end, the second copies the runs between
// escapes whole.
template <typename Buffer>
bool readJsonStringInto(std::string_view text, std::size_t& pos, Buffer& out) {
  out.clear();
  // On every failure pos stays where it was, but out may hold leftovers and must not be used.
  if (pos >= text.size() || text[pos] != '"') return false;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::size_t first = pos + 1;
  std::size_t end = first;
  while (true) {
    while (end < n && kJsonLiteralByte[data[end]]) ++end;
    // Either the closing quote never came or a raw control byte stands in the literal; JSON allows
    // those only as escapes.
    if (end >= n || data[end] < 0x20) return false;
    if (data[end] == '"') break;
    // Skips the backslash and the character after it, so \" does not end the literal. A step
    // beyond the text is caught by the bounds test on the next turn.
    end += 2;
  }
  // An upper bound, since unescaping never lengthens the text. The cast is there because
  // std::string and QByteArray count in different integer types.
  out.resize(decltype(out.size())(end - first));
  char* w = out.data();
  std::size_t i = first;
  while (true) {
    const std::size_t run = i;
    while (kJsonLiteralByte[data[i]]) ++i;  // stops at the closing quote at the latest
    std::memcpy(w, text.data() + run, i - run);
    w += i - run;
    if (i == end) break;
    // Reading one byte ahead stays in bounds: i is before the closing quote here.
    if (const char simple = kJsonSimpleEscape[data[i + 1]]) {
      *w++ = simple;
      i += 2;
      continue;
    }
    std::size_t written = 0;
    // With the closing quote, so that an unpaired surrogate at the end is known as one.
    const std::size_t length = decodeJsonEscape(text.substr(i, end + 1 - i), w, written);
    // A length of 0 would mean waiting for more text, but the literal is complete, so it is as
    // much a failure as npos.
    if (length == 0 || length == std::string_view::npos) return false;
    w += written;
    i += length;
  }
  out.resize(decltype(out.size())(w - out.data()));
  // Moves past the closing quote, ready for the caller to read on.
  pos = end + 1;
  return true;
}

}  // namespace

bool readJsonString(std::string_view text, std::size_t& pos, std::string& out) {
  return readJsonStringInto(text, pos, out);
}

bool readJsonString(std::string_view text, std::size_t& pos, QByteArray& out) {
  return readJsonStringInto(text, pos, out);
}

std::string dumpJson(const Json& value) {
  std::string out;
  // A false result leaves a partial text in out; it is dropped and the value is written again from
  // the start.
  if (dumpInto(out, value)) return out;
  // Text that is not valid UTF-8 gets the library's replacement characters.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Converts UTF-16 to escaped UTF-8 in one pass. An unpaired surrogate is written as '?', so unlike
// the UTF-8 overload this one has no failure to report.
void appendJsonString(std::string& out, const QString& text) {
  static const char* const kHex = "0123456789abcdef";
  const qsizetype n = text.size();
  const std::size_t start = out.size();
  // Sized for the worst case, six bytes for each code unit plus two quotes, so the writes through
  // w need no bounds checks. The last resize cuts off the rest.
  out.resize(start + std::size_t(n) * 6 + 2);
  char* w = out.data() + start;
  *w++ = '"';
  const char16_t* src = reinterpret_cast<const char16_t*>(text.utf16());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = src[i];
    if (c < 0x80) {
      if (c >= 0x20 && c != u'"' && c != u'\\') {
        *w++ = char(c);
        continue;
      }
      *w++ = '\\';
      switch (c) {
        case u'"':
          *w++ = '"';
          break;
        case u'\\':
          *w++ = '\\';
          break;
        case u'\b':
          *w++ = 'b';
          break;
        case u'\f':
          *w++ = 'f';
          break;
        case u'\n':
          *w++ = 'n';
          break;
        case u'\r':
          *w++ = 'r';
          break;
        case u'\t':
          *w++ = 't';
          break;
        default:
          *w++ = 'u';
          *w++ = '0';
          *w++ = '0';
          *w++ = kHex[c >> 4];
          *w++ = kHex[c & 0xF];
      }
    } else if (c < 0x800) {
      *w++ = char(0xC0 | (c >> 6));
      *w++ = char(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
      const std::uint32_t cp = 0x10000 + ((std::uint32_t(c) - 0xD800) << 10) + (std::uint32_t(src[i + 1]) - 0xDC00);
      // The low half has been used up with the high one and must not be visited again.
      ++i;
      *w++ = char(0xF0 | (cp >> 18));
      *w++ = char(0x80 | ((cp >> 12) & 0x3F));
      *w++ = char(0x80 | ((cp >> 6) & 0x3F));
      *w++ = char(0x80 | (cp & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      *w++ = '?';
    } else {
      *w++ = char(0xE0 | (c >> 12));
      *w++ = char(0x80 | ((c >> 6) & 0x3F));
      *w++ = char(0x80 | (c & 0x3F));
    }
  }
  *w++ = '"';
  out.resize(std::size_t(w - out.data()));
}

void JsonObjectWriter::integer(std::string_view name, qint64 v) { appendNumber(key(name), v); }

// Pure ASCII, where each code unit is one byte, is copied directly. The first other character
// abandons that copy and converts the whole text.
std::string toStdUtf8(const QString& text) {
  const qsizetype n = text.size();
  std::string out(std::size_t(n), '\0');
  const char16_t* src = reinterpret_cast<const char16_t*>(text.utf16());
  for (qsizetype i = 0; i < n; ++i) {
    if (src[i] >= 0x80) return text.toStdString();
    out[std::size_t(i)] = char(src[i]);
  }
  return out;
}

QString dumpJsonText(const Json& value) { return toQString(dumpJson(value)); }

qint64 jsonInteger(const Json& value, const QString& where) {
  // Must come before the test for signed integers: the library's is_number_integer is also true
  // for unsigned values, and those can exceed qint64. 9223372036854775807 passes, one more throws.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > std::uint64_t(std::numeric_limits<qint64>::max())) {
      throw DecodeError(where + QStringLiteral(" is beyond the 64-bit integer range"));
    }
    return qint64(u);
  }
  if (value.is_number_integer()) return value.get<qint64>();
  // Numbers the parser stored as floating point are refused even when whole, such as 1.0.
  throw DecodeError(where + QStringLiteral(" must be an integer, not ") +
                    (value.is_number_float() ? QStringLiteral("a number with a fraction") : kindName(value)));
}

QString jsonTextValue(const Json& value, const QString& where) {
  if (!value.is_string()) throw DecodeError(where + QStringLiteral(" must be a text, not ") + kindName(value));
  return toQString(value.get_ref<const std::string&>());
}

// Refuses anything but an object at once, with what naming it in this and later errors.
JsonObjectReader::JsonObjectReader(const Json& value, const char* what) : m_object(value), m_what(what) {
  if (!value.is_object()) {
    throw DecodeError(QStringLiteral("%1 must be an object, not %2").arg(QLatin1String(what), kindName(value)));
  }
}

// Null means the key is absent. A JSON null is found like any other value, so the optional getters
// test for it separately.
const Json* JsonObjectReader::find(const char* key) const {
  auto it = m_object.find(key);
  return it == m_object.end() ? nullptr : &*it;
}

// Throws on every path. The getters rely on this, as they dereference the value right after the
// check that calls it.
void JsonObjectReader::fail(const char* key, const char* expected) const {
  const Json* v = find(key);
  const QString found = !v                     ? QStringLiteral("missing")
                        : v->is_number_float() ? QStringLiteral("a number with a fraction")
                                               : kindName(*v);
  throw DecodeError(QStringLiteral("%1: \"%2\" must be %3, found %4")
                        .arg(QLatin1String(m_what), QLatin1String(key), QLatin1String(expected), found));
}

// A missing key and a JSON null both give nothing; a value of another type is still an error. The
// other optional getters follow the same rule.
std::optional<QString> JsonObjectReader::optText(const char* key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) fail(key, "a text");
  return toQString(v->get_ref<const std::string&>());
}

// Required: a missing key or a JSON null throws, as in the other getters without "opt".
QString JsonObjectReader::text(const char* key) const {
  const Json* v = find(key);
  if (!v || !v->is_string()) fail(key, "a text");
  return toQString(v->get_ref<const std::string&>());
}

std::optional<qint64> JsonObjectReader::optInt(const char* key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_number_integer()) fail(key, "an integer");
  // Only the range is left to check here; jsonInteger gets the object and key as the subject of
  // its message.
  return jsonInteger(*v, QStringLiteral("%1: \"%2\"").arg(QLatin1String(m_what), QLatin1String(key)));
}

qint64 JsonObjectReader::integer(const char* key) const {
  const Json* v = find(key);
  if (!v || !v->is_number_integer()) fail(key, "an integer");
  return jsonInteger(*v, QStringLiteral("%1: \"%2\"").arg(QLatin1String(m_what), QLatin1String(key)));
}

std::optional<bool> JsonObjectReader::optBool(const char* key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_boolean()) fail(key, "a boolean");
  return v->get<bool>();
}

// The reference points into the object being read and is valid only as long as that is.
const Json& JsonObjectReader::object(const char* key) const {
  const Json* v = find(key);
  if (!v || !v->is_object()) fail(key, "an object");
  return *v;
}

const Json* JsonObjectReader::optObject(const char* key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return nullptr;
  if (!v->is_object()) fail(key, "an object");
  return v;
}

const Json& JsonObjectReader::array(const char* key) const {
  const Json* v = find(key);
  if (!v || !v->is_array()) fail(key, "an array");
  return *v;
}

// An empty array gives a pointer to it, while a missing or null one gives a null pointer, so
// callers can tell them apart.
const Json* JsonObjectReader::optArray(const char* key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return nullptr;
  if (!v->is_array()) fail(key, "an array");
  return v;
}

}  // namespace zd
