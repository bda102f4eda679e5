#include "model/local/settings.h"

#include <string_view>

namespace zd {

const QString Settings::kDefaultDirectoryStructure = QStringLiteral("#artist_name#|/|#album_title#|/|#track_disc#|/|");
const QString Settings::kDefaultFileStructure =
    QStringLiteral("#track_number#|-|#track_work#|:|#track_title#| |(|#track_version#|)|");

QString localeLanguageCode(const QLocale& locale) {
  // Qt maps deprecated codes to their current ones when it reads a locale name.
  if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) return QStringLiteral("en");
  return QLocale::languageToCode(locale.language());
}

std::optional<QString> localeCountryCode(const QLocale& locale) {
  if (locale.territory() == QLocale::AnyTerritory) return std::nullopt;
  const QString code = QLocale::territoryToCode(locale.territory());
  if (code.size() != 2 || !code.at(0).isLetter() || !code.at(1).isLetter()) return std::nullopt;
  return code;
}

Settings Settings::defaults(const QString& downloadsFolder, const QLocale& systemLocale) {
  Settings s;
#define ZD_SETTING_DEFAULT(Type, name, property, Name, key, firstLaunch, whenAbsent) \
  s.name = std::optional<Type>(firstLaunch);
  ZD_SETTINGS(ZD_SETTING_DEFAULT)
#undef ZD_SETTING_DEFAULT
  return s;
}

ThemeMode Settings::getThemeMode() const {
  const QString text = effectiveThemeMode();
  for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark})
    if (text == themeModeText(mode)) return mode;
  throw DecodeError(QStringLiteral("\"%1\" is not a theme mode").arg(text));
}

void Settings::setThemeMode(ThemeMode mode) { thememode = themeModeText(mode); }

namespace {

std::optional<qint64> readSetting(const JsonObjectReader& r, const char* key, const std::optional<qint64>&) {
  return r.optInt(key);
}
std::optional<bool> readSetting(const JsonObjectReader& r, const char* key, const std::optional<bool>&) {
  return r.optBool(key);
}
std::optional<QString> readSetting(const JsonObjectReader& r, const char* key, const std::optional<QString>&) {
  return r.optText(key);
}

}  // namespace

Json Settings::toMap() const {
  Json j = Json::object();
  // The settings added after "lastToken" are written only when present, so
  // that a stored record of the first release writes back the same text.
  bool added = false;
#define ZD_SETTING_WRITE(Type, name, property, Name, key, firstLaunch, whenAbsent) \
  if (!added || name) putJson(j, key, jsonOf(name));                               \
  if (std::string_view(key) == std::string_view("lastToken")) added = true;
  ZD_SETTINGS(ZD_SETTING_WRITE)
#undef ZD_SETTING_WRITE
  // A password must not be stored in the clear; an empty one stays as it is.
  j["proxyPassword"] = proxyPassword ? Json("") : Json();
  return j;
}

QString Settings::toJson() const { return dumpJsonText(toMap()); }

Settings Settings::fromMap(const Json& map) {
  const JsonObjectReader r(map, "Settings");
  Settings s;
#define ZD_SETTING_READ(Type, name, property, Name, key, firstLaunch, whenAbsent) s.name = readSetting(r, key, s.name);
  ZD_SETTINGS(ZD_SETTING_READ)
#undef ZD_SETTING_READ
  return s;
}

Settings Settings::fromJson(const QString& text) { return fromMap(parseJson(text)); }

}  // namespace zd
