/*
 * Turns successive pieces of a string literal into text: plain runs are appended whole, escapes
 * are decoded one by one, and an escape cut by the end of a piece waits in m_pending until a later
 * feed() completes it. A fault or the closing quote is final: later calls return at once and take
 * nothing.
 */
#include "core/json_literal_decoder.h"

#include "core/json.h"
#include "core/json_escape.h"

namespace zd {

namespace {
constexpr std::size_t kLongestEscape = 12;  // a surrogate pair: \uD83C\uDFB5
}  // namespace

std::size_t JsonLiteralDecoder::decodeEscape(std::string_view text, std::string& out) {
  char buffer[4];
  std::size_t written = 0;
  const std::size_t length = decodeJsonEscape(text, buffer, written);
  if (length != 0 && length != std::string_view::npos) out.append(buffer, written);
  return length;
}

bool JsonLiteralDecoder::feed(std::string_view piece, std::string& out) {
  m_consumed = 0;
  if (m_failed || m_finished) return !m_failed;
  std::size_t i = 0;
  while (!m_pending.empty()) {
    // Complete the escape cut by the end of the last piece with the start of this one.
    const std::size_t had = m_pending.size();
    std::string joined = m_pending;
    joined.append(piece.substr(i, kLongestEscape - had));
    const std::size_t length = decodeEscape(joined, out);
    if (length == std::string_view::npos) return !(m_failed = true);
    if (length == 0) {
      // Still incomplete at full length is a fault; a shorter joined text means the whole piece
      // went into it.
      if (joined.size() == kLongestEscape) return !(m_failed = true);
      m_pending = std::move(joined);
      m_consumed = piece.size();
      return true;
    }
    if (length >= had) {
      i += length - had;
      m_pending.clear();
    } else {
      // An unpaired high surrogate: the escape after it began in the last piece too.
      m_pending.erase(0, length);
    }
  }
  const auto* data = reinterpret_cast<const unsigned char*>(piece.data());
  const std::size_t n = piece.size();
  while (i < n) {
    const std::size_t run = i;
    while (i < n && kJsonLiteralByte[data[i]]) ++i;
    // Bytes from 0x80 up are copied unchecked, so a UTF-8 sequence may be split between pieces.
    out.append(piece.data() + run, i - run);
    if (i == n) break;
    if (data[i] == '"') {
      m_finished = true;
      m_consumed = i + 1;
      return true;
    }
    if (data[i] < 0x20) return !(m_failed = true);
    if (i + 1 < n && kJsonSimpleEscape[data[i + 1]]) {
      out.push_back(kJsonSimpleEscape[data[i + 1]]);
      i += 2;
      continue;
    }
    const std::size_t length = decodeEscape(piece.substr(i), out);
    if (length == std::string_view::npos) return !(m_failed = true);
    if (length == 0) {
      m_pending.assign(piece.substr(i));
      break;
    }
    i += length;
  }
  m_consumed = n;
  return true;
}

}  // namespace zd
