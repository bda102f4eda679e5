// The hand-written JSON writer against the library's: dumpJson gives the text
// Json::dump gives for any value, and that text parses back to the value. The
// string literal writers and readers of the large stored texts (from UTF-8,
// from UTF-16, whole or in pieces) agree with it too.
//
// Input: a description of a JSON value (kinds, numbers, texts), see build().

#include "fuzz_support.h"

#include "core/json.h"
#include "core/json_literal_decoder.h"

#include <cmath>
#include <cstring>

using namespace zd;
using zd::fuzz::shown;

namespace {

bool validUtf8(std::string_view text) {
  // The library refuses to dump invalid UTF-8; that is the test.
  try {
    (void)Json(std::string(text)).dump();
    return true;
  } catch (const Json::exception&) {
    return false;
  }
}

Json build(fuzz::Bytes& in, int depth) {
  switch (in.byte() % 10) {
    case 0:
      return nullptr;
    case 1:
      return in.flag();
    case 2:
      return std::int64_t(in.u64());
    case 3:
      return in.u64();
    case 4: {
      const std::uint64_t bits = in.u64();
      double d = 0;
      std::memcpy(&d, &bits, sizeof d);
      // Not a finite number is written as null by both writers and cannot come back.
      return std::isfinite(d) ? d : 0.5;
    }
    case 5:
      return std::int64_t(std::int8_t(in.byte()));
    case 6:
    case 7:
      return std::string(in.text());
    case 8: {
      Json array = Json::array();
      const int n = depth < 6 ? in.byte() % 6 : 0;
      for (int i = 0; i < n && !in.empty(); ++i) array.push_back(build(in, depth + 1));
      return array;
    }
    default: {
      Json object = Json::object();
      const int n = depth < 6 ? in.byte() % 6 : 0;
      for (int i = 0; i < n && !in.empty(); ++i) {
        const std::string key(in.text());
        object[key] = build(in, depth + 1);
      }
      return object;
    }
  }
}

bool allTextValid(const Json& value) {
  try {
    (void)value.dump();
    return true;
  } catch (const Json::exception&) {
    return false;
  }
}

// Each text of the value: its literal written from UTF-8 and from UTF-16, read back whole and in pieces.
void checkTexts(const Json& value, std::uint32_t& seed) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      checkTexts(Json(it.key()), seed);
      checkTexts(it.value(), seed);
    }
    return;
  }
  if (value.is_array()) {
    for (const auto& element : value) checkTexts(element, seed);
    return;
  }
  if (!value.is_string()) return;
  const std::string& text = value.get_ref<const std::string&>();
  std::string literal;
  const bool valid = validUtf8(text);
  FUZZ_CHECK(appendJsonString(literal, text) == valid, "text %s: appendJsonString %s invalid UTF-8",
             shown(text).c_str(), valid ? "refuses valid" : "accepts");
  if (!valid) {
    FUZZ_CHECK(literal.empty(), "text %s: appendJsonString leaves output after refusing", shown(text).c_str());
    return;
  }
  FUZZ_CHECK(literal == value.dump(), "text %s: literal %s, library %s", shown(text).c_str(), shown(literal).c_str(),
             shown(value.dump()).c_str());

  const QString q = QString::fromUtf8(text.data(), qsizetype(text.size()));
  std::string fromUtf16;
  appendJsonString(fromUtf16, q);
  FUZZ_CHECK(fromUtf16 == literal, "text %s: the UTF-16 writer gives %s", shown(text).c_str(),
             shown(fromUtf16).c_str());
  FUZZ_CHECK(toStdUtf8(q) == text, "text %s: toStdUtf8 differs", shown(text).c_str());

  std::size_t pos = 0;
  std::string back;
  FUZZ_CHECK(readJsonString(literal, pos, back) && pos == literal.size() && back == text,
             "literal %s does not read back", shown(literal).c_str());

  // In pieces, as the stored list arrives.
  JsonLiteralDecoder decoder;
  std::string pieces;
  std::size_t at = 1;
  while (at < literal.size() && !decoder.finished()) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t size = 1 + (seed >> 16) % 7;
    const std::string_view piece = std::string_view(literal).substr(at, size);
    FUZZ_CHECK(decoder.feed(piece, pieces), "literal %s: the piece decoder fails", shown(literal).c_str());
    at += decoder.finished() ? decoder.consumed() : piece.size();
  }
  FUZZ_CHECK(decoder.finished() && at == literal.size() && pieces == text, "literal %s: the piece decoder gives %s",
             shown(literal).c_str(), shown(pieces).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes in(data, size);
  const Json value = build(in, 0);

  const std::string ours = dumpJson(value);
  const std::string library = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  FUZZ_CHECK(ours == library, "dumpJson gives %s, Json::dump %s", shown(ours).c_str(), shown(library).c_str());
  FUZZ_CHECK(dumpJsonText(value) == QString::fromStdString(library), "dumpJsonText differs");

  if (allTextValid(value)) {
    const Json back = parseJson(std::string_view(ours));
    FUZZ_CHECK(back == value, "%s does not parse back to the value", shown(ours).c_str());
  }
  std::uint32_t seed = std::uint32_t(size);
  checkTexts(value, seed);

  // The UTF-16 writer on text with unpaired surrogates writes them as "?", as QString::toUtf8 does.
  fuzz::Bytes again(data, size);
  std::string_view raw = again.rest();
  if (raw.size() >= 2) {
    std::u16string units(raw.size() / 2, u'\0');
    std::memcpy(units.data(), raw.data(), units.size() * 2);
    const QString q = QString::fromUtf16(units.data(), qsizetype(units.size()));
    std::string fromUtf16;
    appendJsonString(fromUtf16, q);
    const QByteArray utf8 = q.toUtf8();
    std::string expected;
    FUZZ_CHECK(appendJsonString(expected, std::string_view(utf8.constData(), std::size_t(utf8.size()))),
               "QString::toUtf8 gives invalid UTF-8");
    FUZZ_CHECK(fromUtf16 == expected, "UTF-16 text: %s, through toUtf8: %s", shown(fromUtf16).c_str(),
               shown(expected).c_str());
  }
  return 0;
}
