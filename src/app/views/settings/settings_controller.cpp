#include "views/settings/settings_controller.h"

#include "core/app_localizations.h"
#include "core/async.h"
#include "core/languages_locales.h"
#include "core/logger.h"
#include "core/registry.h"
#include "model/local/settings.h"
#include "platform/launch_at_login.h"
#include "platform/package_info.h"
#include "platform/plugin_registry.h"
#include "platform/url_opener.h"
#include "services/database/database_service.h"

#include <QPointer>
#include <QUrl>

namespace zd {

SettingsController::SettingsController(Registry& registry, QObject* parent)
    : BaseController(QStringLiteral("SettingsController"), parent), m_registry(registry) {
  connect(&AppLocalizations::instance(), &AppLocalizations::languageChanged, this,
          &SettingsController::legalUrlChanged);
}

SettingsController::~SettingsController() = default;

void SettingsController::onInit() { fireAndForget(initialize(), QStringLiteral("SettingsController.onInit")); }

QCoro::Task<> SettingsController::initialize() {
  QPointer<SettingsController> self(this);
  setSectionIndex(1);
  if (auto* package = platform::plugin<platform::PackageInfoProvider>()) {
    const platform::PackageInfo info = package->packageInfo();
    setVersion(versionText(info.version, info.buildNumber));
  }
  co_await _getUserPref();
  if (!self || m_watching) co_return;
  // Whatever the page shows changed: announce the section again so that
  // everything showing the page draws it again.
  m_watching = true;
  for (auto signal : {&SettingsController::refreshChanged, &SettingsController::goodiesDownloadChanged,
                      &SettingsController::coverDownloadChanged, &SettingsController::launchAtStartupChanged})
    connect(this, signal, this, &SettingsController::sectionIndexChanged);
}

QCoro::Task<> SettingsController::_getUserPref() {
  QPointer<SettingsController> self(this);
  const std::shared_ptr<Settings> settings = co_await loadedSettings();
  if (!self) co_return;
  const QString language = settings ? settings->language.value_or(QString()) : QString();
  const QString country = settings ? settings->country.value_or(QString()) : QString();
  setSelectedLanguage(languageFor(language, country));

  auto* package = platform::plugin<platform::PackageInfoProvider>();
  auto* launcher = platform::plugin<platform::LaunchAtLogin>();
  if (package && launcher) launcher->setup(package->packageInfo().appName, package->executablePath());

  if (settings) {
    setLaunchAtStartupFlag(settings->openWithOS.value_or(false));
    // Absent switches count as off, as the downloads read them.
    setCoverFlag(settings->coverDownload.value_or(false));
    setGoodiesFlag(settings->goodiesDownload.value_or(false));
  }
  log().finest(QStringLiteral("init done"));
}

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

QString SettingsController::versionText(const QString& version, const QString& buildNumber) {
  if (version.isEmpty()) return {};
  return buildNumber.isEmpty() ? version : version + QLatin1Char('+') + buildNumber;
}

int SettingsController::selectedLanguageIndex() const {
  return m_selectedLanguage ? int(LanguagesLocales::getLanguages().indexOf(*m_selectedLanguage)) : -1;
}

QString SettingsController::selectedLanguageName() const {
  if (!m_selectedLanguage || m_selectedLanguage->displayName.isEmpty()) return QStringLiteral("English");
  return m_selectedLanguage->displayName;
}

QString SettingsController::legalUrl() const { return AppLocalizations::instance().legalUrl(); }

void SettingsController::jumpToSection(int index) {
  if (index < 1 || index > 4) return;
  setSectionIndex(index);
}

bool SettingsController::openLegalUrl() {
  const QUrl url(legalUrl());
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

QString SettingsController::menuText(const QString& text) {
  if (text.isEmpty()) return text;
  return text.left(1).toUpper() + text.mid(1).toLower();
}

DatabaseService& SettingsController::settingsService() {
  if (!m_settingsService) m_settingsService = &m_registry.find<DatabaseService>();
  return *m_settingsService;
}

std::shared_ptr<Settings> SettingsController::currentSettings() { return settingsService().settings(); }

QCoro::Task<std::shared_ptr<Settings>> SettingsController::loadedSettings() {
  if (auto settings = currentSettings()) co_return settings;
  try {
    co_return co_await settingsService().getSettings();
  } catch (const std::exception& e) {
    log().severe(QStringLiteral("Settings could not be read"), LogError::from(e));
  }
  co_return std::shared_ptr<Settings>();
}

QCoro::Task<> SettingsController::saveSettings() { co_await settingsService().saveSettings(); }

void SettingsController::saveSettingsLater() {
  fireAndForget(settingsService().saveSettings(), QStringLiteral("SettingsController.saveSettings"));
}

void SettingsController::setSectionIndex(int index) {
  if (m_sectionIndex == index) return;
  m_sectionIndex = index;
  Q_EMIT sectionIndexChanged();
}

void SettingsController::setSelectedLanguage(std::optional<SettingItem> item) {
  if (m_selectedLanguage == item) return;
  m_selectedLanguage = std::move(item);
  Q_EMIT selectedLanguageChanged();
}

void SettingsController::setLaunchAtStartupFlag(bool on) {
  if (m_launchAtStartup == on) return;
  m_launchAtStartup = on;
  Q_EMIT launchAtStartupChanged();
}

void SettingsController::setGoodiesFlag(bool on) {
  if (m_goodiesDownload == on) return;
  m_goodiesDownload = on;
  Q_EMIT goodiesDownloadChanged();
}

void SettingsController::setCoverFlag(bool on) {
  if (m_coverDownload == on) return;
  m_coverDownload = on;
  Q_EMIT coverDownloadChanged();
}

void SettingsController::invertRefresh() {
  m_refresh = !m_refresh;
  Q_EMIT refreshChanged();
}

void SettingsController::setVersion(const QString& version) {
  if (m_version == version) return;
  m_version = version;
  Q_EMIT versionChanged();
}

}  // namespace zd
