#include "core/json.h"

#include <limits>

namespace zd {

namespace {

// Refuses documents nested deeper than kMaxJsonDepth. Brackets inside strings
// do not count; malformed input is left for the parser to reject.
void checkDepth(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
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
        if (++depth > kMaxJsonDepth) {
          throw DecodeError(QStringLiteral("JSON nested deeper than %1 levels").arg(kMaxJsonDepth));
        }
        break;
      case ']':
      case '}':
        --depth;
        break;
      default:
        break;
    }
  }
}

QString kindName(const Json& v) { return QString::fromLatin1(v.type_name()); }

}  // namespace

Json parseJson(std::string_view text) {
  checkDepth(text);
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    throw DecodeError(QStringLiteral("Invalid JSON: ") + QString::fromUtf8(e.what()));
  }
}

Json parseJson(const QByteArray& text) {
  return parseJson(std::string_view(text.constData(), std::size_t(text.size())));
}

Json parseJson(const QString& text) { return parseJson(text.toUtf8()); }

std::string dumpJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

QString dumpJsonText(const Json& value) { return toQString(dumpJson(value)); }

qint64 jsonInteger(const Json& value, const QString& where) {
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > std::uint64_t(std::numeric_limits<qint64>::max())) {
      throw DecodeError(where + QStringLiteral(" is beyond the 64-bit integer range"));
    }
    return qint64(u);
  }
  if (value.is_number_integer()) return value.get<qint64>();
  throw DecodeError(where + QStringLiteral(" must be an integer, not ") +
                    (value.is_number_float() ? QStringLiteral("a number with a fraction") : kindName(value)));
}

QString jsonTextValue(const Json& value, const QString& where) {
  if (!value.is_string()) throw DecodeError(where + QStringLiteral(" must be a text, not ") + kindName(value));
  return toQString(value.get_ref<const std::string&>());
}

JsonObjectReader::JsonObjectReader(const Json& value, const char* what) : m_object(value), m_what(what) {
  if (!value.is_object()) {
    throw DecodeError(QStringLiteral("%1 must be an object, not %2").arg(QLatin1String(what), kindName(value)));
  }
}

const Json* JsonObjectReader::find(const char* key) const {
  auto it = m_object.find(key);
  return it == m_object.end() ? nullptr : &*it;
}

void JsonObjectReader::fail(const char* key, const char* expected) const {
  const Json* v = find(key);
  const QString found = !v                     ? QStringLiteral("missing")
                        : v->is_number_float() ? QStringLiteral("a number with a fraction")
                                               : kindName(*v);
  throw DecodeError(QStringLiteral("%1: \"%2\" must be %3, found %4")
                        .arg(QLatin1String(m_what), QLatin1String(key), QLatin1String(expected), found));
}

std::optional<QString> JsonObjectReader::optText(const char* key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) fail(key, "a text");
  return toQString(v->get_ref<const std::string&>());
}

QString JsonObjectReader::text(const char* key) const {
  const Json* v = find(key);
  if (!v || !v->is_string()) fail(key, "a text");
  return toQString(v->get_ref<const std::string&>());
}

std::optional<qint64> JsonObjectReader::optInt(const char* key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_number_integer()) fail(key, "an integer");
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

const Json* JsonObjectReader::optArray(const char* key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return nullptr;
  if (!v->is_array()) fail(key, "an array");
  return v;
}

}  // namespace zd
