#pragma once

// The pieces of JSON string literals that the readers of large texts share.

#include <array>
#include <cstddef>
#include <string_view>

namespace zd {

// Length of the valid UTF-8 sequence at p (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end);

// Bytes that a JSON string literal holds as they are: not a control
// character, quote or backslash.
inline constexpr std::array<bool, 256> kJsonLiteralByte = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x100; ++c) plain[std::size_t(c)] = c != '"' && c != '\\';
  return plain;
}();
// The character that a two-character escape stands for, by its second
// character ('n' for "\n"), or 0.
inline constexpr std::array<char, 256> kJsonSimpleEscape = [] {
  std::array<char, 256> escapes{};
  escapes['"'] = '"';
  escapes['\\'] = '\\';
  escapes['/'] = '/';
  escapes['b'] = '\b';
  escapes['f'] = '\f';
  escapes['n'] = '\n';
  escapes['r'] = '\r';
  escapes['t'] = '\t';
  return escapes;
}();
// Decodes the escape sequence at the start of text (at its backslash) into
// out (room for 4 bytes), setting written. Returns its length, 0 when the text
// ends before the sequence does, or npos when it is invalid. An unpaired
// surrogate gives U+FFFD, as parseJson reads it.
std::size_t decodeJsonEscape(std::string_view text, char* out, std::size_t& written);

}  // namespace zd
