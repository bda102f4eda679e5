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
//   X(type, field, property, Name, "stored key", first-launch value, absent means)
// The field is the record's (Settings), the property the observable
// settings' (AppSettings, also in QML), Name the part of the accessors'
// names (setThemeMode, effectiveThemeMode). The type is one of qint64, bool and QString. The first-launch value is
// what a first launch stores (std::nullopt: left absent); it may use the two
// facts of the system that the defaults come from, downloadsFolder and
// systemLocale. "Absent means" is the value that every reader sees while the
// setting is absent from the record (a hand-edited file, a null, a record
// stored before the setting existed): the record's effective...() readers
// and the observable AppSettings give it, so no reader picks its own.
// The record's fields, its stored form and the observable AppSettings are
// all expanded from this table. bandwidthLimit and the proxy values are kept
// and written back; nothing reads them.
// clang-format off
#define ZD_SETTINGS(X) \
  X(qint64,  settingsVersion,       settingsVersion,       SettingsVersion,       "settingsVersion",       std::nullopt,                     0) \
  X(bool,    openWithOS,            openWithOS,            OpenWithOS,            "openWithOS",            false,                            false) \
  X(QString, thememode,             themeMode,             ThemeMode,             "thememode",             themeModeText(ThemeMode::system), themeModeText(ThemeMode::light)) \
  X(QString, language,              language,              Language,              "language",              localeLanguageCode(systemLocale), QString()) \
  X(QString, country,               country,               Country,               "country",               localeCountryCode(systemLocale).value_or(QStringLiteral("US")), QString()) \
  X(QString, defaultAudioFormat,    defaultAudioFormat,    DefaultAudioFormat,    "defaultAudioFormat",    QStringLiteral("FLAC"),           QStringLiteral("FLAC")) \
  X(QString, storageLocation,       storageLocation,       StorageLocation,       "storageLocation",       downloadsFolder,                  QString()) \
  X(QString, directoryStructure,    directoryStructure,    DirectoryStructure,    "directoryStructure",    kDefaultDirectoryStructure,       kDefaultDirectoryStructure) \
  X(QString, fileStructure,         fileStructure,         FileStructure,         "fileStructure",         kDefaultFileStructure,            kDefaultFileStructure) \
  X(qint64,  simultaneousDownload,  simultaneousDownload,  SimultaneousDownload,  "simultaneousDownload",  2,                                2) \
  X(QString, bandwidthLimit,        bandwidthLimit,        BandwidthLimit,        "bandwidthLimit",        std::nullopt,                     QString()) \
  X(bool,    useProxy,              useProxy,              UseProxy,              "useProxy",              false,                            false) \
  X(QString, proxyAddress,          proxyAddress,          ProxyAddress,          "proxyAddress",          QString(),                        QString()) \
  X(QString, proxyPort,             proxyPort,             ProxyPort,             "proxyPort",             QString(),                        QString()) \
  X(QString, proxyType,             proxyType,             ProxyType,             "proxyType",             QStringLiteral("http"),           QStringLiteral("http")) \
  X(QString, proxyUsername,         proxyUsername,         ProxyUsername,         "proxyUsername",         QString(),                        QString()) \
  X(QString, proxyPassword,         proxyPassword,         ProxyPassword,         "proxyPassword",         QString(),                        QString()) \
  X(bool,    coverDownload,         coverDownload,         CoverDownload,         "coverDownload",         true,                             false) \
  X(bool,    goodiesDownload,       goodiesDownload,       GoodiesDownload,       "goodiesDownload",       true,                             false) \
  X(bool,    isFirstLaunch,         isFirstLaunch,         IsFirstLaunch,         "isFirstLaunch",         true,                             true) \
  X(QString, lastToken,             lastToken,             LastToken,             "lastToken",             std::nullopt,                     QString()) \
  X(bool,    desktopNotifications,  desktopNotifications,  DesktopNotifications,  "desktopNotifications",  true,                             true) \
  X(bool,    sleepWhileDownloading, sleepWhileDownloading, SleepWhileDownloading, "sleepWhileDownloading", false,                            false) \
  X(QString, albumDoneCommand,      albumDoneCommand,      AlbumDoneCommand,      "albumDoneCommand",      QString(),                        QString())
// clang-format on

// The settings after "lastToken" came after the first release and are
// written only when present, so a record stored before them is never
// completed by a load: their "absent means" column is what they read as.

// The user's settings as stored. Every field may be absent when read from
// storage; a present value must have the kind of its field.
class Settings {
 public:
  static const QString kDefaultDirectoryStructure;
  static const QString kDefaultFileStructure;

#define ZD_SETTING_FIELD(Type, name, property, Name, key, firstLaunch, whenAbsent) std::optional<Type> name;
  ZD_SETTINGS(ZD_SETTING_FIELD)
#undef ZD_SETTING_FIELD

  // For each setting: what its absence means (absent...()) and the value in
  // effect, the stored one or else what its absence means (effective...()).
#define ZD_SETTING_EFFECTIVE(Type, name, property, Name, key, firstLaunch, whenAbsent) \
  static Type absent##Name() { return whenAbsent; }                                    \
  Type effective##Name() const { return name ? *name : absent##Name(); }
  ZD_SETTINGS(ZD_SETTING_EFFECTIVE)
#undef ZD_SETTING_EFFECTIVE

  bool operator==(const Settings&) const = default;

  // The record of a first launch.
  static Settings defaults(const QString& downloadsFolder, const QLocale& systemLocale);

  // The mode of effectiveThemeMode() (light while absent). Throws
  // DecodeError for an unknown text.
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
