#pragma once

// Shared by the fuzz targets: reading values out of the fuzzer's bytes, and
// the check that stops a run on a broken property (a crash for libFuzzer, a
// failed test for the corpus replay).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition, ...)                                                           \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "FUZZ CHECK FAILED %s:%d: %s\n", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, "  " __VA_ARGS__);                                                \
      std::fprintf(stderr, "\n");                                                            \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)

namespace zd::fuzz {

// Takes values from the front of the input; past its end every read gives
// zero or an empty value, so any input is a valid one.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  bool empty() const { return m_pos >= m_size; }
  std::size_t left() const { return m_size - m_pos; }

  std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  bool flag() { return byte() & 1; }
  std::uint32_t u16() { return std::uint32_t(byte()) | std::uint32_t(byte()) << 8; }
  std::uint64_t u64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | byte();
    return v;
  }
  // Up to the next 0 byte (or the end): the usual separator of texts in an input.
  std::string_view text() {
    const std::size_t start = m_pos;
    while (m_pos < m_size && m_data[m_pos] != 0) ++m_pos;
    const std::string_view out(reinterpret_cast<const char*>(m_data + start), m_pos - start);
    if (m_pos < m_size) ++m_pos;
    return out;
  }
  // A text as the program holds it. A leading 0x01 byte reads the rest as
  // UTF-16 (which may hold unpaired surrogates); otherwise UTF-8, where
  // invalid sequences become U+FFFD as in every conversion of outside text.
  QString qtext() {
    std::string_view t = text();
    if (!t.empty() && t.front() == '\x01') {
      t.remove_prefix(1);
      std::u16string units(t.size() / 2, u'\0');
      std::memcpy(units.data(), t.data(), units.size() * 2);
      return QString::fromUtf16(units.data(), qsizetype(units.size()));
    }
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
  }
  std::string_view rest() {
    const std::string_view out(reinterpret_cast<const char*>(m_data + m_pos), m_size - m_pos);
    m_pos = m_size;
    return out;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

inline std::string_view view(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A printable form of a text for the message of a failed check.
inline std::string shown(std::string_view text) {
  std::string out;
  for (const char c : text.substr(0, 400)) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      out += c;
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", u);
      out += buffer;
    }
  }
  return out;
}
inline std::string shown(const QString& text) { return shown(text.toUtf8().toStdString()); }

}  // namespace zd::fuzz
