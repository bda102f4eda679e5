/*
 * Keeps the interface texts in step with one current locale. setLocale normalises the codes, falls
 * back when the language has no texts, and passes the result of lookupAppLocalizations to install,
 * which swaps the translators held in m_translators. Bindings are refreshed and languageChanged is
 * emitted only after that, so listeners already get the new texts. The translators are installed
 * on the application, so C++ and QML look texts up in the same catalogues.
 */
#include "core/app_localizations.h"

#include "core/config.h"
#include "core/logger.h"

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QLibraryInfo>
#include <QQmlEngine>

namespace zd {

namespace {

const QStringList kLanguages = {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr"),
                                QStringLiteral("it"), QStringLiteral("ja"), QStringLiteral("pt")};

QString catalogueFile(const QString& name) { return QStringLiteral(":/i18n/zembra_%1.qm").arg(name); }

Logger& log() { return getLogger(QStringLiteral("AppLocalizations")); }

}  // namespace

UnsupportedLocaleError::UnsupportedLocaleError(const LocaleCode& locale)
    : std::runtime_error(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\".")
                             .arg(locale.name())
                             .toStdString()) {}

QStringList AppLocalizationsCatalogue::files() const {
  QStringList files{catalogueFile(locale.language)};
  // For fr_CA this gives zembra_fr.qm and, if that resource exists, zembra_fr_CA.qm after it; a
  // variant without its own file uses the language's texts alone.
  if (!locale.country.isEmpty() && QFile::exists(catalogueFile(locale.name()))) files << catalogueFile(locale.name());
  return files;
}

AppLocalizations::AppLocalizations() { setLocale(QStringLiteral("en"), QStringLiteral("US")); }

AppLocalizations& AppLocalizations::instance() {
  static AppLocalizations localizations;
  return localizations;
}

AppLocalizations* AppLocalizations::create(QQmlEngine* qmlEngine, QJSEngine*) {
  AppLocalizations* self = &instance();
  // The object is a function-local static, so the QML engine must not take ownership and delete
  // it.
  QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
  if (!self->m_engine) self->setEngine(qmlEngine);
  return self;
}

bool AppLocalizations::isSupported(const QString& languageCode) { return kLanguages.contains(languageCode); }

AppLocalizationsCatalogue AppLocalizations::lookupAppLocalizations(const LocaleCode& locale) {
  if (getSupportedLocales().contains(locale)) return {locale};
  // A country that is not listed is dropped; the empty country makes files() return the language's
  // catalogue alone.
  if (isSupported(locale.language)) return {{locale.language, QString()}};
  throw UnsupportedLocaleError(locale);
}

void AppLocalizations::setEngine(QQmlEngine* engine) { m_engine = engine; }

void AppLocalizations::setLocale(const QString& languageCode, const QString& countryCode) {
  // The language list is matched case-sensitively, so "FR" and "ca" must first become "fr" and
  // "CA".
  LocaleCode wanted{languageCode.toLower(), countryCode.toUpper()};
  if (!isSupported(wanted.language)) {
    log().warning(QStringLiteral("No texts for the locale %1; the interface stays in English").arg(wanted.name()));
    wanted = getSupportedLocales().first();
  }
  const bool changed = wanted != m_locale;
  // Set before install, which reads m_locale to choose Qt's own texts. The default QLocale is set
  // even when the locale has not changed.
  m_locale = wanted;
  QLocale::setDefault(m_locale.toLocale());
  if (!changed) return;
  install(lookupAppLocalizations(m_locale));
  if (m_engine) m_engine->retranslate();
  Q_EMIT languageChanged();
}

void AppLocalizations::install(const AppLocalizationsCatalogue& catalogue) {
  // The application holds plain pointers to the translators, so they are removed before clear()
  // destroys them.
  for (const auto& translator : m_translators) QCoreApplication::removeTranslator(translator.get());
  m_translators.clear();
  // Qt's own texts (the buttons and labels of its dialogs, the folder
  // chooser's among them) in the same language, from Qt's installed
  // catalogues; without them those stay in English.
  if (m_locale.language != QLatin1String("en")) {
    auto qtTexts = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qtTexts->load(m_locale.toLocale(), QStringLiteral("qt"), QStringLiteral("_"), folder)) {
      // Installed first, so the application's own catalogues are searched before Qt's.
      QCoreApplication::installTranslator(qtTexts.get());
      m_translators.push_back(std::move(qtTexts));
    } else {
      log().info(QStringLiteral("Qt's own texts for %1 are not installed in %2; its dialogs stay in English")
                     .arg(m_locale.name(), folder));
    }
  }
  // The most recently installed catalogue is searched first: the language's,
  // then its variant's.
  for (const QString& file : catalogue.files()) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file)) {
      log().severe(QStringLiteral("The catalogue %1 could not be loaded").arg(file));
      // A file that fails to load is skipped, and the remaining catalogues are still installed.
      continue;
    }
    QCoreApplication::installTranslator(translator.get());
    m_translators.push_back(std::move(translator));
  }
}

QString AppLocalizations::legalUrl() const {
  // Trailing slashes are cut because the path in the source text begins with one: a base ending in
  // two loses both.
  QString base = config::storeWebUrl();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  //% "/us-en/legal/mentions"
  return base + qtTrId("legal_url");
}

QVariantList AppLocalizations::languagesForScreens() const {
  QVariantList list;
  for (const SettingItem& item : LanguagesLocales::getLanguages()) list << item.toMap();
  return list;
}

}  // namespace zd
