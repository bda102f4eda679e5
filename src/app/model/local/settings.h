#pragma once

#include "core/json.h"
#include "core/theme/theme_mode.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <string_view>

namespace zd {

// The canonical language code of a locale ("he" for a locale read as "iw");
// the POSIX "C" locale counts as English.
QString localeLanguageCode(const QLocale& locale);
// The canonical two-letter region code ("MM" for "BU"), or nothing when the
// locale has no country of its own (the "C" locale, world or area codes).
std::optional<QString> localeCountryCode(const QLocale& locale);

// Every setting, once, in the order of the stored keys:
//   X(type, name, Name, "stored key", first-launch default)
// The type is one of qint64, bool and QString. The default is what a first
// launch stores (std::nullopt: absent); it may use the two facts of the
// system that the defaults come from, downloadsFolder and systemLocale.
// The record's fields, its stored form and the observable AppSettings are
// all expanded from this table. bandwidthLimit and the proxy values are kept
// and written back; nothing reads them.
// clang-format off
#define ZD_SETTINGS(X) \
  X(qint64,  settingsVersion,      SettingsVersion,      "settingsVersion",      std::nullopt) \
  X(bool,    openWithOS,           OpenWithOS,           "openWithOS",           false) \
  X(QString, thememode,            Thememode,            "thememode",            themeModeText(ThemeMode::system)) \
  X(QString, language,             Language,             "language",             localeLanguageCode(systemLocale)) \
  X(QString, country,              Country,              "country",              localeCountryCode(systemLocale).value_or(QStringLiteral("US"))) \
  X(QString, defaultAudioFormat,   DefaultAudioFormat,   "defaultAudioFormat",   QStringLiteral("FLAC")) \
  X(QString, storageLocation,      StorageLocation,      "storageLocation",      downloadsFolder) \
  X(QString, directoryStructure,   DirectoryStructure,   "directoryStructure",   kDefaultDirectoryStructure) \
  X(QString, fileStructure,        FileStructure,        "fileStructure",        kDefaultFileStructure) \
  X(qint64,  simultaneousDownload, SimultaneousDownload, "simultaneousDownload", 2) \
  X(QString, bandwidthLimit,       BandwidthLimit,       "bandwidthLimit",       std::nullopt) \
  X(bool,    useProxy,             UseProxy,             "useProxy",             false) \
  X(QString, proxyAddress,         ProxyAddress,         "proxyAddress",         QString()) \
  X(QString, proxyPort,            ProxyPort,            "proxyPort",            QString()) \
  X(QString, proxyType,            ProxyType,            "proxyType",            QStringLiteral("http")) \
  X(QString, proxyUsername,        ProxyUsername,        "proxyUsername",        QString()) \
  X(QString, proxyPassword,        ProxyPassword,        "proxyPassword",        QString()) \
  X(bool,    coverDownload,        CoverDownload,        "coverDownload",        true) \
  X(bool,    goodiesDownload,      GoodiesDownload,      "goodiesDownload",      true) \
  X(bool,    isFirstLaunch,        IsFirstLaunch,        "isFirstLaunch",        true) \
  X(QString, lastToken,            LastToken,            "lastToken",            std::nullopt) \
  X(bool,    desktopNotifications, DesktopNotifications, "desktopNotifications", true) \
  X(bool,    sleepWhileDownloading, SleepWhileDownloading, "sleepWhileDownloading", false) \
  X(QString, albumDoneCommand,     AlbumDoneCommand,     "albumDoneCommand",     QString())
// clang-format on

// The settings after "lastToken" came after the first release and are
// written only when present, so a record stored before them is never
// completed by a load. Such a switch whose absence means "on" is named here:
// it reads as on while absent.
constexpr bool settingOnWhenAbsent(std::string_view key) { return key == std::string_view("desktopNotifications"); }

// The user's settings as stored. Every field may be absent when read from
// storage; a present value must have the kind of its field.
class Settings {
 public:
  static const QString kDefaultDirectoryStructure;
  static const QString kDefaultFileStructure;

#define ZD_SETTING_FIELD(Type, name, Name, key, firstLaunch) std::optional<Type> name;
  ZD_SETTINGS(ZD_SETTING_FIELD)
#undef ZD_SETTING_FIELD

  bool operator==(const Settings&) const = default;

  // The record of a first launch.
  static Settings defaults(const QString& downloadsFolder, const QLocale& systemLocale);

  // Light when no mode is stored. Throws DecodeError for an unknown text.
  ThemeMode getThemeMode() const;
  // Stores the mode's text form; the caller applies it and saves.
  void setThemeMode(ThemeMode mode);

  // All keys in order, absent values as null (those after lastToken only
  // when present). A proxy password is never
  // stored: a present one is written as "" (it belongs in the platform's
  // credential store).
  Json toMap() const;
  QString toJson() const;
  // Throw DecodeError for a value of the wrong kind (or text that is not a JSON object).
  static Settings fromMap(const Json& map);
  static Settings fromJson(const QString& text);
};

}  // namespace zd
