#pragma once

#include "core/setting_item.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>

#include <stdexcept>

namespace zd {

// A locale as the settings keep it: a language code and a country code.
struct LocaleCode {
  QString language;  // "fr"
  QString country;   // "CA", may be empty

  // "fr_CA", or "fr" without a country.
  QString name() const;
  QLocale toLocale() const { return QLocale(name()); }

  friend bool operator==(const LocaleCode&, const LocaleCode&) = default;
};

// A language of the ISO 639-1 table: its English name and its own name.
struct IsoLanguage {
  QString name;
  QString nativeName;
};

class LanguageKeyError : public std::runtime_error {
 public:
  LanguageKeyError() : std::runtime_error("Language key incorrect") {}
};

// The language data of the settings: the supported locales and the names of
// the languages.
class LanguagesLocales {
 public:
  // The ISO 639-1 languages by code (182 codes).
  static const QHash<QString, IsoLanguage>& isoLangs();

  // en-US, en-GB, fr-FR, fr-CA, de-DE, es-ES, it-IT, pt-BR, ja-JP, in this order.
  static QList<LocaleCode> getSupportedLocales();

  // One entry per supported locale, in the same order: "English (US)", ...
  // The names are written in the language itself, whatever the interface language.
  static QList<SettingItem> getLanguages();
  // The same for any list of locales. Throws LanguageKeyError for a language
  // code missing from isoLangs.
  static QList<SettingItem> getLanguages(const QList<LocaleCode>& locales);
};

}  // namespace zd
