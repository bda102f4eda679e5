#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zd {

// The one JSON type of the application: keeps key order and tells integers
// from fractions.
using Json = nlohmann::ordered_json;

// Raised when a text or value does not have the expected JSON shape.
class DecodeError : public std::runtime_error {
 public:
  explicit DecodeError(const QString& text) : std::runtime_error(text.toStdString()) {}
  QString text() const { return QString::fromUtf8(what()); }
};

// Nesting deeper than this is refused before parsing: no stored or received
// document of ours comes close, and deep input would exhaust the stack later.
inline constexpr int kMaxJsonDepth = 512;

// Parses JSON text; throws DecodeError on invalid JSON, invalid UTF-8 or too deep nesting.
Json parseJson(std::string_view text);
Json parseJson(const QByteArray& text);
Json parseJson(const QString& text);

// Compact JSON text, UTF-8: the same text as Json::dump(), produced faster.
std::string dumpJson(const Json& value);
QString dumpJsonText(const Json& value);

// Appends the JSON string literal of the UTF-8 text (quotes included), escaped
// as Json::dump() does. Returns false, leaving out unchanged, on invalid UTF-8.
bool appendJsonString(std::string& out, std::string_view utf8);
// Reads the JSON string literal that starts at pos (at its opening quote) and
// moves pos past it. Returns false on anything that is not a valid literal;
// callers then fall back to the full parser, which reports the fault.
bool readJsonString(std::string_view text, std::size_t& pos, std::string& out);
bool readJsonString(std::string_view text, std::size_t& pos, QByteArray& out);

// The same for UTF-16 text; an unpaired surrogate becomes "?" as in QString::toUtf8.
void appendJsonString(std::string& out, const QString& text);

inline QString toQString(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline QString toQString(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string toStdUtf8(const QString& text);

// Appends a key to an object under construction without searching for it:
// for writers whose keys are distinct.
inline void putJson(Json& object, const char* key, Json value) {
  object.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
}

// Strict reading of one JSON object. "what" names the object in error texts.
// Optional readers give nothing for a missing key or null; required readers
// throw DecodeError. A present value of another kind always throws.
class JsonObjectReader {
 public:
  JsonObjectReader(const Json& value, const char* what);

  const Json& json() const { return m_object; }
  // The value of the key, or null when missing (null values are returned as they are).
  const Json* find(const char* key) const;

  std::optional<QString> optText(const char* key) const;
  QString text(const char* key) const;
  std::optional<qint64> optInt(const char* key) const;
  qint64 integer(const char* key) const;
  std::optional<bool> optBool(const char* key) const;
  // A required object: missing or null throws.
  const Json& object(const char* key) const;
  // An optional object: missing or null gives null.
  const Json* optObject(const char* key) const;
  const Json& array(const char* key) const;
  const Json* optArray(const char* key) const;

  [[noreturn]] void fail(const char* key, const char* expected) const;

 private:
  const Json& m_object;
  const char* m_what;
};

// Reads an integer value in the signed 64-bit range; throws DecodeError otherwise.
qint64 jsonInteger(const Json& value, const QString& where);
QString jsonTextValue(const Json& value, const QString& where);

// Writes one JSON object as compact text, key by key, in the order of the
// calls; absent values are written as null. Keys are plain ASCII names.
class JsonObjectWriter {
 public:
  explicit JsonObjectWriter(std::string& out) : m_out(out) { m_out += '{'; }
  void finish() { m_out += '}'; }

  // Writes the key; the caller then appends the value's JSON text to the returned string.
  std::string& key(std::string_view name) {
    if (!m_first) m_out += ',';
    m_first = false;
    m_out += '"';
    m_out += name;
    m_out += "\":";
    return m_out;
  }
  void text(std::string_view name, const QString& v) { appendJsonString(key(name), v); }
  void text(std::string_view name, const std::optional<QString>& v) { v ? text(name, *v) : null(name); }
  void integer(std::string_view name, qint64 v);
  void integer(std::string_view name, const std::optional<qint64>& v) { v ? integer(name, *v) : null(name); }
  void boolean(std::string_view name, bool v) { key(name) += v ? "true" : "false"; }
  void boolean(std::string_view name, const std::optional<bool>& v) { v ? boolean(name, *v) : null(name); }
  void null(std::string_view name) { key(name) += "null"; }
  void value(std::string_view name, const QString& v) { text(name, v); }
  void value(std::string_view name, const std::optional<QString>& v) { text(name, v); }
  void value(std::string_view name, qint64 v) { integer(name, v); }
  void value(std::string_view name, const std::optional<qint64>& v) { integer(name, v); }
  void value(std::string_view name, bool v) { boolean(name, v); }
  void value(std::string_view name, const std::optional<bool>& v) { boolean(name, v); }
  template <typename T>
  void object(std::string_view name, const T& record) {
    record.writeJson(key(name));
  }
  template <typename T>
  void list(std::string_view name, const QList<T>& records) {
    std::string& out = key(name);
    out += '[';
    bool first = true;
    for (const auto& r : records) {
      if (!first) out += ',';
      first = false;
      if constexpr (requires { r->writeJson(out); }) {
        r->writeJson(out);
      } else {
        r.writeJson(out);
      }
    }
    out += ']';
  }

 private:
  std::string& m_out;
  bool m_first = true;
};

// The JSON value of a record written by its writeJson.
template <typename T>
Json jsonOfRecord(const T& record) {
  std::string text;
  record.writeJson(text);
  return parseJson(std::string_view(text));
}

// Reads every element of a JSON array with T::fromJson, in order.
template <typename T>
QList<T> readJsonList(const Json& array) {
  QList<T> out;
  out.reserve(qsizetype(array.size()));
  for (const auto& element : array) out.append(T::fromJson(element));
  return out;
}

inline Json jsonOf(const std::optional<QString>& v) { return v ? Json(toStdUtf8(*v)) : Json(); }
inline Json jsonOf(const std::optional<qint64>& v) { return v ? Json(*v) : Json(); }
inline Json jsonOf(const std::optional<bool>& v) { return v ? Json(*v) : Json(); }
inline Json jsonOf(const QString& v) { return Json(toStdUtf8(v)); }

}  // namespace zd
