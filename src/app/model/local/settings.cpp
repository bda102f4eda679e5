#include "model/local/settings.h"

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
  s.openWithOS = false;
  s.thememode = themeModeText(ThemeMode::system);
  s.language = localeLanguageCode(systemLocale);
  s.country = localeCountryCode(systemLocale).value_or(QStringLiteral("US"));
  s.defaultAudioFormat = QStringLiteral("FLAC");
  s.storageLocation = downloadsFolder;
  s.directoryStructure = kDefaultDirectoryStructure;
  s.fileStructure = kDefaultFileStructure;
  s.simultaneousDownload = 2;
  s.useProxy = false;
  s.proxyAddress = QString();
  s.proxyPort = QString();
  s.proxyType = QStringLiteral("http");
  s.proxyUsername = QString();
  s.proxyPassword = QString();
  s.coverDownload = true;
  s.goodiesDownload = true;
  s.isFirstLaunch = true;
  return s;
}

ThemeMode Settings::getThemeMode() const {
  if (!thememode) return ThemeMode::light;
  for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark})
    if (*thememode == themeModeText(mode)) return mode;
  throw DecodeError(QStringLiteral("\"%1\" is not a theme mode").arg(*thememode));
}

void Settings::setThemeMode(ThemeMode mode) { thememode = themeModeText(mode); }

Json Settings::toMap() const {
  Json j = Json::object();
  putJson(j, "settingsVersion", jsonOf(settingsVersion));
  putJson(j, "openWithOS", jsonOf(openWithOS));
  putJson(j, "thememode", jsonOf(thememode));
  putJson(j, "language", jsonOf(language));
  putJson(j, "country", jsonOf(country));
  putJson(j, "defaultAudioFormat", jsonOf(defaultAudioFormat));
  putJson(j, "storageLocation", jsonOf(storageLocation));
  putJson(j, "directoryStructure", jsonOf(directoryStructure));
  putJson(j, "fileStructure", jsonOf(fileStructure));
  putJson(j, "simultaneousDownload", jsonOf(simultaneousDownload));
  putJson(j, "bandwidthLimit", jsonOf(bandwidthLimit));
  putJson(j, "useProxy", jsonOf(useProxy));
  putJson(j, "proxyAddress", jsonOf(proxyAddress));
  putJson(j, "proxyPort", jsonOf(proxyPort));
  putJson(j, "proxyType", jsonOf(proxyType));
  putJson(j, "proxyUsername", jsonOf(proxyUsername));
  // A password must not be stored in the clear; an empty one stays as it is.
  putJson(j, "proxyPassword", proxyPassword ? Json("") : Json());
  putJson(j, "coverDownload", jsonOf(coverDownload));
  putJson(j, "goodiesDownload", jsonOf(goodiesDownload));
  putJson(j, "isFirstLaunch", jsonOf(isFirstLaunch));
  putJson(j, "lastToken", jsonOf(lastToken));
  return j;
}

QString Settings::toJson() const { return dumpJsonText(toMap()); }

Settings Settings::fromMap(const Json& map) {
  const JsonObjectReader r(map, "Settings");
  Settings s;
  s.settingsVersion = r.optInt("settingsVersion");
  s.openWithOS = r.optBool("openWithOS");
  s.thememode = r.optText("thememode");
  s.language = r.optText("language");
  s.country = r.optText("country");
  s.defaultAudioFormat = r.optText("defaultAudioFormat");
  s.storageLocation = r.optText("storageLocation");
  s.directoryStructure = r.optText("directoryStructure");
  s.fileStructure = r.optText("fileStructure");
  s.simultaneousDownload = r.optInt("simultaneousDownload");
  s.bandwidthLimit = r.optText("bandwidthLimit");
  s.useProxy = r.optBool("useProxy");
  s.proxyAddress = r.optText("proxyAddress");
  s.proxyPort = r.optText("proxyPort");
  s.proxyType = r.optText("proxyType");
  s.proxyUsername = r.optText("proxyUsername");
  s.proxyPassword = r.optText("proxyPassword");
  s.coverDownload = r.optBool("coverDownload");
  s.goodiesDownload = r.optBool("goodiesDownload");
  s.isFirstLaunch = r.optBool("isFirstLaunch");
  s.lastToken = r.optText("lastToken");
  return s;
}

Settings Settings::fromJson(const QString& text) { return fromMap(parseJson(text)); }

}  // namespace zd
