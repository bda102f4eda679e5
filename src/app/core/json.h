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

// Compact JSON text, UTF-8.
std::string dumpJson(const Json& value);
QString dumpJsonText(const Json& value);

inline QString toQString(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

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

// Reads every element of a JSON array with T::fromJson, in order.
template <typename T>
QList<T> readJsonList(const Json& array) {
  QList<T> out;
  out.reserve(qsizetype(array.size()));
  for (const auto& element : array) out.append(T::fromJson(element));
  return out;
}

template <typename T>
Json writeJsonList(const QList<T>& list) {
  Json array = Json::array();
  for (const auto& element : list) array.push_back(element.toJson());
  return array;
}

inline Json jsonOf(const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(); }
inline Json jsonOf(const std::optional<qint64>& v) { return v ? Json(*v) : Json(); }
inline Json jsonOf(const std::optional<bool>& v) { return v ? Json(*v) : Json(); }
inline Json jsonOf(const QString& v) { return Json(v.toStdString()); }

}  // namespace zd
