/*
 * Reads JSON in place from front to back, with the caller naming the kind of value it expects
 * next. After beginObject() or beginArray(), calls of nextKey() or nextElement() alternate with
 * value readers until false comes back; m_pos carries the position between them and m_first tells
 * whether a comma is due. The string readers share scanText(), which validates a literal and finds
 * its end, so that unescaping is a second pass made just for literals that need it.
 */
#include "core/json_pull_reader.h"

#include "core/json.h"
#include "core/json_escape.h"

#include <charconv>

namespace zd {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes that a text literal holds as they are: ASCII, not a control
// character, quote or backslash.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  // Stops at 0x80, unlike kJsonLiteralByte, so that scanText() checks multi-byte sequences itself.
  for (int c = 0x20; c < 0x80; ++c) plain[std::size_t(c)] = c != '"' && c != '\\';
  return plain;
}();

}  // namespace

// False means the text is used up; callers test this before they look at m_text[m_pos].
bool JsonPullReader::skipSpace() {
  while (m_pos < m_text.size() && isSpace(m_text[m_pos])) ++m_pos;
  return m_pos < m_text.size();
}

bool JsonPullReader::atEnd() { return !skipSpace(); }

bool JsonPullReader::expect(char c) {
  if (!m_ok || !skipSpace() || m_text[m_pos] != c) return fail();
  ++m_pos;
  return true;
}

bool JsonPullReader::beginObject() {
  if (!expect('{')) return false;
  m_first = true;
  return true;
}

bool JsonPullReader::beginArray() {
  if (!expect('[')) return false;
  m_first = true;
  return true;
}

// False means either the closing bracket or a failure, so the caller has to tell the two apart
// after its loop.
bool JsonPullReader::nextElement() {
  if (!m_ok || !skipSpace()) return fail();
  const char c = m_text[m_pos];
  if (c == ']') {
    ++m_pos;
    // An empty array leaves m_first set. Without this reset, the array around it would take its
    // next element without a comma, as in [[] 1].
    m_first = false;
    return false;
  }
  // One flag serves all nesting levels, because the outer container has cleared it before an inner
  // one can begin.
  if (m_first) {
    m_first = false;
    return true;
  }
  if (c != ',') return fail();
  ++m_pos;
  return true;
}

bool JsonPullReader::nextKey(std::string_view& key) {
  if (!m_ok || !skipSpace()) return fail();
  const char c = m_text[m_pos];
  if (c == '}') {
    ++m_pos;
    m_first = false;
    return false;
  }
  if (m_first) {
    m_first = false;
  } else {
    if (c != ',') return fail();
    ++m_pos;
  }
  // The colon is taken here too, so the next call reads the value.
  return rawText(key) && expect(':');
}

// Gives the bytes between the quotes as a view into m_text, escapes still undecoded, and moves
// m_pos past the closing quote. On failure m_pos has moved over leading space at most.
bool JsonPullReader::scanText(std::string_view& raw, bool& escaped) {
  if (!m_ok || !skipSpace() || m_text[m_pos] != '"') return fail();
  const auto* begin = reinterpret_cast<const unsigned char*>(m_text.data());
  const auto* end = begin + m_text.size();
  const auto* first = begin + m_pos + 1;
  const auto* p = first;
  escaped = false;
  while (true) {
    while (p < end && kPlain[*p]) ++p;
    if (p >= end || *p < 0x20) return fail();
    if (*p == '"') break;
    if (*p == '\\') {
      escaped = true;
      if (p + 1 < end && kJsonSimpleEscape[p[1]]) {
        p += 2;
        continue;
      }
      char decoded[4];
      std::size_t written = 0;
      // The decoded bytes are dropped; the call serves to validate the escape and get its length.
      const std::size_t length =
          decodeJsonEscape(std::string_view(reinterpret_cast<const char*>(p), std::size_t(end - p)), decoded, written);
      if (length == 0 || length == std::string_view::npos) return fail();
      p += length;
      continue;
    }
    const std::size_t n = utf8SequenceLength(p, end);
    if (n == 0) return fail();
    p += n;
  }
  raw = std::string_view(reinterpret_cast<const char*>(first), std::size_t(p - first));
  m_pos = std::size_t(p - begin) + 1;
  return true;
}

bool JsonPullReader::rawText(std::string_view& out) {
  bool escaped = false;
  if (!scanText(out, escaped)) return false;
  // A view cannot hold decoded text, so a literal with an escape is refused, which also applies to
  // keys.
  return escaped ? fail() : true;
}

bool JsonPullReader::literal(std::string_view& out) {
  std::string_view raw;
  bool escaped = false;
  if (!scanText(raw, escaped)) return false;
  // Widens the view by the two quotes: for "ab", raw has 2 bytes and out 4.
  out = std::string_view(raw.data() - 1, raw.size() + 2);
  return true;
}

bool JsonPullReader::text(QString& out) {
  std::string_view raw;
  bool escaped = false;
  if (!scanText(raw, escaped)) return false;
  if (!escaped) {
    out = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    return true;
  }
  std::size_t pos = std::size_t(raw.data() - m_text.data()) - 1;
  // Starts again at the opening quote; both scans must end at the same place.
  if (!readJsonString(m_text, pos, m_scratch) || pos != m_pos) return fail();
  out = QString::fromUtf8(m_scratch.data(), qsizetype(m_scratch.size()));
  return true;
}

// Lets repeated texts share one QString through a table indexed by hash, in which a new text
// replaces the one in its slot.
bool JsonPullReader::sharedText(QString& out) {
  const std::size_t start = m_pos;
  std::string_view raw;
  bool escaped = false;
  if (!scanText(raw, escaped)) return false;
  if (escaped) {
    // Goes back so that text() can scan the literal from its start.
    m_pos = start;
    return text(out);
  }
  std::size_t hash = 14695981039346656037ull;
  for (const char c : raw) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  Shared& slot = m_shared[hash % m_shared.size()];
  // Comparing the bytes keeps a hash collision from giving the wrong text. The null test is for an
  // empty literal, which would otherwise equal the view of an unused slot.
  if (slot.raw.data() == nullptr || slot.raw != raw) {
    slot.raw = raw;
    slot.text = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
  }
  out = slot.text;
  return true;
}

bool JsonPullReader::utf8(QByteArray& out) {
  std::string_view raw;
  bool escaped = false;
  if (!scanText(raw, escaped)) return false;
  if (!escaped) {
    out = QByteArray(raw.data(), qsizetype(raw.size()));
    return true;
  }
  std::size_t pos = std::size_t(raw.data() - m_text.data()) - 1;
  return readJsonString(m_text, pos, out) && pos == m_pos ? true : fail();
}

bool JsonPullReader::integer(qint64& out) {
  if (!m_ok || !skipSpace()) return fail();
  const char* p = m_text.data() + m_pos;
  const char* end = m_text.data() + m_text.size();
  const char* digits = p + (*p == '-' ? 1 : 0);
  // JSON's integer form only: no leading zero, no fraction or exponent
  // (the full parser decides about those), and within 64 bits.
  if (digits >= end || !isDigit(*digits)) return fail();
  if (*digits == '0' && digits + 1 < end && isDigit(digits[1])) return fail();
  const auto [next, error] = std::from_chars(p, end, out);
  // Parsing stops at the first byte that is no digit, so 12.5 would pass as 12 without the look at
  // what follows. 9223372036854775808 is refused as out of range.
  if (error != std::errc() || (next < end && (*next == '.' || *next == 'e' || *next == 'E'))) return fail();
  m_pos = std::size_t(next - m_text.data());
  return true;
}

bool JsonPullReader::boolean(bool& out) {
  if (!m_ok || !skipSpace()) return fail();
  const std::string_view rest = m_text.substr(m_pos);
  if (rest.substr(0, 4) == "true") {
    out = true;
    m_pos += 4;
    return true;
  }
  if (rest.substr(0, 5) == "false") {
    out = false;
    m_pos += 5;
    return true;
  }
  return fail();
}

// Returns false without fail() when something else is there, so a caller can probe for null and
// then read the value with another method.
bool JsonPullReader::null() {
  if (!m_ok || !skipSpace() || m_text.substr(m_pos, 4) != "null") return false;
  m_pos += 4;
  return true;
}

}  // namespace zd
