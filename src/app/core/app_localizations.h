#pragma once

#include "core/languages_locales.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTranslator>
#include <QVariantList>

#include <memory>
#include <stdexcept>

class QJSEngine;
class QQmlEngine;

namespace zd {

class UnsupportedLocaleError : public std::runtime_error {
 public:
  explicit UnsupportedLocaleError(const LocaleCode& locale);
};

// The texts of one language, or of one of its country variants.
struct AppLocalizationsCatalogue {
  // The language, with the country when a country variant was chosen.
  LocaleCode locale;

  // The compiled catalogues to install, the language's first: a variant's own
  // catalogue holds only the texts in which it differs from its language.
  QStringList files() const;
};

// The interface texts. Every text is looked up by key (qsTrId in QML, qtTrId
// in C++) in the catalogues of the language in effect, which this object
// installs and switches while the application runs.
class AppLocalizations : public QObject {
  Q_OBJECT
  // "fr_CA": the language and country in effect.
  Q_PROPERTY(QString currentLocale READ currentLocale NOTIFY languageChanged)
  // The language list of the settings, one map per entry (languageCode, displayName, countryCode).
  Q_PROPERTY(QVariantList languages READ languagesForScreens CONSTANT)
  // The address of the store's legal-notice page in the interface language.
  Q_PROPERTY(QString legalUrl READ legalUrl NOTIFY languageChanged)

 public:
  // The one instance; it starts in English (United States).
  static AppLocalizations& instance();
  static AppLocalizations* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

  // True when there are texts for the language; the country does not matter.
  static bool isSupported(const QString& languageCode);
  // The catalogue for a locale: the country variant when it is one of the
  // supported locales, otherwise the language. Throws UnsupportedLocaleError
  // for a language without texts.
  static AppLocalizationsCatalogue lookupAppLocalizations(const LocaleCode& locale);
  static QList<LocaleCode> getSupportedLocales() { return LanguagesLocales::getSupportedLocales(); }

  // The engine whose bindings are refreshed after a switch.
  void setEngine(QQmlEngine* engine);

  // Switches the interface to the locale: installs its catalogues, refreshes
  // every binding and announces languageChanged. A language without texts
  // gives English (United States).
  Q_INVOKABLE void setLocale(const QString& languageCode, const QString& countryCode);

  QString currentLocale() const { return m_locale.name(); }
  LocaleCode locale() const { return m_locale; }
  QString legalUrl() const;

 Q_SIGNALS:
  // After a switch; texts that C++ hands to the screens are fetched again on it.
  void languageChanged();

 private:
  AppLocalizations();
  void install(const AppLocalizationsCatalogue& catalogue);
  QVariantList languagesForScreens() const;

  LocaleCode m_locale;
  std::vector<std::unique_ptr<QTranslator>> m_translators;
  QPointer<QQmlEngine> m_engine;
};

}  // namespace zd
