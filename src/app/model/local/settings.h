#pragma once

#include "core/json.h"
#include "core/theme/theme_mode.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace zd {

// The canonical language code of a locale ("he" for a locale read as "iw");
// the POSIX "C" locale counts as English.
QString localeLanguageCode(const QLocale& locale);
// The canonical two-letter region code ("MM" for "BU"), or nothing when the
// locale has no country of its own (the "C" locale, world or area codes).
std::optional<QString> localeCountryCode(const QLocale& locale);

// The user's settings. Every field may be absent when read from storage; a
// present value must have the kind of its field.
class Settings {
 public:
  static const QString kDefaultDirectoryStructure;
  static const QString kDefaultFileStructure;

  std::optional<qint64> settingsVersion;
  std::optional<bool> openWithOS;
  std::optional<QString> thememode;
  std::optional<QString> language;
  std::optional<QString> country;
  std::optional<QString> defaultAudioFormat;
  std::optional<QString> storageLocation;
  std::optional<QString> directoryStructure;
  std::optional<QString> fileStructure;
  std::optional<qint64> simultaneousDownload;
  std::optional<QString> bandwidthLimit;  // kept and written back; nothing reads it
  std::optional<bool> useProxy;
  std::optional<QString> proxyAddress;
  std::optional<QString> proxyPort;
  std::optional<QString> proxyType;
  std::optional<QString> proxyUsername;
  // Never written with a value: a password belongs in the platform's credential store.
  std::optional<QString> proxyPassword;
  std::optional<bool> coverDownload;
  std::optional<bool> goodiesDownload;
  std::optional<bool> isFirstLaunch;
  std::optional<QString> lastToken;

  // The record of a first launch.
  static Settings defaults(const QString& downloadsFolder, const QLocale& systemLocale);

  // Light when no mode is stored. Throws DecodeError for an unknown text.
  ThemeMode getThemeMode() const;
  // Stores the mode's text form; the caller applies it and saves.
  void setThemeMode(ThemeMode mode);

  // All 21 keys in order, absent values as null.
  Json toMap() const;
  QString toJson() const;
  // Throw DecodeError for a value of the wrong kind (or text that is not a JSON object).
  static Settings fromMap(const Json& map);
  static Settings fromJson(const QString& text);
};

}  // namespace zd
