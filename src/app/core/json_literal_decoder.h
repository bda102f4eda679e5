#pragma once

#include <string>
#include <string_view>

namespace zd {

// Unescapes the content of a JSON string literal that arrives in pieces, so
// that a text nested as a literal inside another (and that one inside a
// third) is read without a copy of each whole level: each level decodes the
// pieces of the level around it.
class JsonLiteralDecoder {
 public:
  // Appends the unescaped form of the piece, which continues the literal
  // after its opening quote, to out. After the closing quote nothing more is
  // taken: consumed() tells how much of the last piece was part of the
  // literal. False on a fault (a control character, an invalid escape).
  bool feed(std::string_view piece, std::string& out);
  // The closing quote was met.
  bool finished() const { return m_finished; }
  std::size_t consumed() const { return m_consumed; }

 private:
  // Decodes one escape at the start of text; its length, 0 when it is not
  // complete yet, or npos when invalid.
  static std::size_t decodeEscape(std::string_view text, std::string& out);

  std::string m_pending;  // an escape cut by the end of the last piece
  std::size_t m_consumed = 0;
  bool m_finished = false;
  bool m_failed = false;
};

}  // namespace zd
