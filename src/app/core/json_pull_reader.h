#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zd {

// The keys of one record, in the order its writer writes them: a record read
// back then matches each key on the first comparison.
template <std::size_t N>
class JsonKeys {
 public:
  template <typename... Names>
  constexpr explicit JsonKeys(Names... names) : m_names{std::string_view(names)...} {
    static_assert(sizeof...(Names) == N && N <= 64);
  }

  // The index of a key of this record; a name that is not one does not compile
  // where the index is needed as a constant.
  constexpr int operator[](std::string_view name) const {
    for (std::size_t i = 0; i < N; ++i)
      if (m_names[i] == name) return int(i);
    throw std::logic_error("not a key of this record");
  }
  constexpr std::uint64_t mask(std::initializer_list<std::string_view> names) const {
    std::uint64_t m = 0;
    for (const auto name : names) m |= std::uint64_t(1) << (*this)[name];
    return m;
  }

  // The index of a key read from the text, or -1. The search starts at `next`,
  // which then moves past the key found.
  int match(std::string_view key, std::size_t& next) const {
    for (std::size_t k = 0; k < N; ++k) {
      const std::size_t i = next + k < N ? next + k : next + k - N;
      if (m_names[i] == key) {
        next = i + 1;
        return int(i);
      }
    }
    return -1;
  }

 private:
  std::array<std::string_view, N> m_names;
};

// Reads JSON text straight into records, token by token, without a document
// tree: for large stored lists. It takes the well-formed text that the
// record writers produce and stops at anything it is not sure about (ok()
// turns false: an unknown or repeated key, a number with a fraction, ...).
// The caller then reads the text with the full parser, which accepts every
// other valid form the records accept and reports the faults.
class JsonPullReader {
 public:
  explicit JsonPullReader(std::string_view text) : m_text(text) {}

  bool ok() const { return m_ok; }
  // Stops the reader; returns false for use in return statements.
  bool fail() {
    m_ok = false;
    return false;
  }
  // True when nothing but white space is left.
  bool atEnd();

  // One object: calls field(index) with the key's index in `keys` for each
  // key, which reads the value and returns whether it could. False on an
  // unknown or repeated key, a failed value, or a key of `required` missing.
  template <std::size_t N, typename Field>
  bool object(const JsonKeys<N>& keys, std::uint64_t required, Field&& field) {
    if (!beginObject()) return false;
    std::uint64_t seen = 0;
    std::size_t next = 0;
    std::string_view key;
    while (nextKey(key)) {
      const int i = keys.match(key, next);
      if (i < 0 || (seen >> i) & 1) return fail();
      seen |= std::uint64_t(1) << i;
      if (!field(i)) return fail();
    }
    return m_ok && (seen & required) == required ? true : fail();
  }
  // An array of records, each read by element(T&).
  template <typename T, typename Element>
  bool list(QList<T>& out, Element&& element) {
    out.clear();
    if (!beginArray()) return false;
    while (nextElement()) {
      out.emplace_back();
      if (!element(out.back())) return fail();
    }
    return m_ok;
  }

  bool beginObject();
  // The next key of the current object; false after its closing brace or on a fault.
  bool nextKey(std::string_view& key);
  bool beginArray();
  // True when an element follows; false after the closing bracket or on a fault.
  bool nextElement();

  // Values. Only the optional forms take a null.
  bool text(QString& out);
  bool text(std::optional<QString>& out) { return orNull<QString>(out, &JsonPullReader::text); }
  // A text that recurs from record to record (a folder, a genre): equal texts
  // read by one reader share one QString, which spares memory and allocations.
  bool sharedText(QString& out);
  bool sharedText(std::optional<QString>& out) { return orNull<QString>(out, &JsonPullReader::sharedText); }
  // A text without escapes, as it stands in the input.
  bool rawText(std::string_view& out);
  // A text as UTF-8, escapes resolved.
  bool utf8(QByteArray& out);
  // A text's literal as it stands in the input, quotes included (checked).
  bool literal(std::string_view& out);
  bool integer(qint64& out);
  bool integer(std::optional<qint64>& out) { return orNull<qint64>(out, &JsonPullReader::integer); }
  bool boolean(bool& out);
  bool boolean(std::optional<bool>& out) { return orNull<bool>(out, &JsonPullReader::boolean); }
  // Consumes a null when one is next.
  bool null();

 private:
  // Moves past white space; false at the end of the text.
  bool skipSpace();
  bool expect(char c);
  // A null, or the value that `read` takes.
  template <typename T>
  bool orNull(std::optional<T>& out, bool (JsonPullReader::*read)(T&)) {
    if (null()) {
      out.reset();
      return true;
    }
    out.emplace();
    return (this->*read)(*out);
  }
  // Checks the text literal at the current position (control characters,
  // UTF-8, escapes) and finds its end. `escaped` tells whether it holds escapes.
  bool scanText(std::string_view& raw, bool& escaped);

  struct Shared {
    std::string_view raw;
    QString text;
  };

  std::string_view m_text;
  std::size_t m_pos = 0;
  std::array<Shared, 64> m_shared;
  bool m_ok = true;
  bool m_first = false;  // right after an opening brace or bracket
  std::string m_scratch;
};

}  // namespace zd
