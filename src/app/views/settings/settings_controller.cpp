/*
 * Holds what the settings page and its sections share: access to the settings object, loading it
 * on demand, the start-up steps, and the language, version and legal-notice values. onInit()
 * starts the virtual initialize(), so a section's override runs first and then calls this one.
 * Language values are computed from the settings at each read, and the connections made in the
 * constructor only announce that they should be read again.
 */
#include "views/settings/settings_controller.h"

#include "core/app_localizations.h"
#include "core/async.h"
#include "core/languages_locales.h"
#include "core/logger.h"
#include "model/local/app_settings.h"
#include "platform/package_info.h"
#include "platform/plugin_registry.h"
#include "platform/url_opener.h"
#include "services/database/database_service.h"

#include <QPointer>
#include <QUrl>

namespace zd {

SettingsController::SettingsController(DatabaseService& settingsService, QObject* parent)
    : BaseController(QStringLiteral("SettingsController"), parent), m_settingsService(settingsService) {
  connect(&AppLocalizations::instance(), &AppLocalizations::languageChanged, this,
          &SettingsController::legalUrlChanged);
  // Language and country together pick the entry, so either one changing can move the selection:
  // from en/US to another English entry, only the country changes.
  connect(&settings(), &AppSettings::languageChanged, this, &SettingsController::selectedLanguageChanged);
  connect(&settings(), &AppSettings::countryChanged, this, &SettingsController::selectedLanguageChanged);
}

SettingsController::~SettingsController() = default;

void SettingsController::onInit() { fireAndForget(initialize(), QStringLiteral("SettingsController.onInit")); }

QCoro::Task<> SettingsController::initialize() {
  setSectionIndex(1);
  // Without the plugin the version stays empty and the start-up goes on.
  if (auto* package = platform::plugin<platform::PackageInfoProvider>()) {
    const platform::PackageInfo info = package->packageInfo();
    setVersion(versionText(info.version, info.buildNumber));
  }
  co_await _getUserPref();
}

QCoro::Task<> SettingsController::_getUserPref() {
  // Guards the log call after the wait, as the page may be gone by then.
  QPointer<SettingsController> self(this);
  co_await loadedSettings();
  if (self) log().finest(QStringLiteral("init done"));
}

AppSettings& SettingsController::settings() const { return m_settingsService.appSettings(); }

// The language is compared in lower case, the country exactly: "EN" with "US" matches en/US in the
// first pass, while "en" with "us" gets there only through the fallback. If the list lacks en/US,
// its first entry is returned, or a default-constructed item when the list is empty.
SettingItem SettingsController::languageFor(const QString& language, const QString& country) {
  const QList<SettingItem> languages = LanguagesLocales::getLanguages();
  for (const SettingItem& item : languages) {
    if (item.languageCode == language.toLower() && item.countryCode == country) return item;
  }
  for (const SettingItem& item : languages) {
    if (item.languageCode == QLatin1String("en") && item.countryCode == QLatin1String("US")) return item;
  }
  return languages.value(0);
}

// Without a version the result is empty even if a build number is given; without a build number
// the version stands alone, as "1.2.0".
QString SettingsController::versionText(const QString& version, const QString& buildNumber) {
  if (version.isEmpty()) return {};
  return buildNumber.isEmpty() ? version : version + QLatin1Char('+') + buildNumber;
}

// Empty until the settings are loaded, which gives index -1 and the name "English" in the two
// methods below.
std::optional<SettingItem> SettingsController::selectedLanguage() const {
  if (!settings().isLoaded()) return std::nullopt;
  return languageFor(settings().language(), settings().country());
}

int SettingsController::selectedLanguageIndex() const {
  const std::optional<SettingItem> selected = selectedLanguage();
  return selected ? int(LanguagesLocales::getLanguages().indexOf(*selected)) : -1;
}

QString SettingsController::selectedLanguageName() const {
  const std::optional<SettingItem> selected = selectedLanguage();
  if (!selected || selected->displayName.isEmpty()) return QStringLiteral("English");
  return selected->displayName;
}

QString SettingsController::legalUrl() const { return AppLocalizations::instance().legalUrl(); }

void SettingsController::jumpToSection(int index) {
  if (index < 1 || index > 4) return;
  setSectionIndex(index);
}

bool SettingsController::openLegalUrl() {
  const QUrl url(legalUrl());
  // Only http and https addresses go on to the platform's opener; an empty or relative address has
  // no such scheme and ends here.
  if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
    log().warning(QStringLiteral("Not a web address for the legal notice: ") + legalUrl());
    return false;
  }
  auto* opener = platform::plugin<platform::UrlOpener>();
  if (!opener || !opener->openUrl(url)) {
    log().warning(QStringLiteral("The legal notice could not be opened: ") + url.toString());
    return false;
  }
  return true;
}

// Everything after the first character is lowered, so an abbreviation loses its capitals: "FAQ"
// becomes "Faq".
QString SettingsController::menuText(const QString& text) {
  if (text.isEmpty()) return text;
  return text.left(1).toUpper() + text.mid(1).toLower();
}

// Returns at once when the settings are loaded, so the start-up steps can each call it. A read
// error is logged and turned into false instead of reaching the caller; the next call then tries
// to load again.
QCoro::Task<bool> SettingsController::loadedSettings() {
  if (settings().isLoaded()) co_return true;
  try {
    co_await m_settingsService.getSettings();
    co_return true;
  } catch (const std::exception& e) {
    log().severe(QStringLiteral("Settings could not be read"), LogError::from(e));
  }
  co_return false;
}

// Signals only a real change: initialize() setting 1 over the initial 1 emits nothing.
void SettingsController::setSectionIndex(int index) {
  if (m_sectionIndex == index) return;
  m_sectionIndex = index;
  Q_EMIT sectionIndexChanged();
}

void SettingsController::setVersion(const QString& version) {
  if (m_version == version) return;
  m_version = version;
  Q_EMIT versionChanged();
}

}  // namespace zd
