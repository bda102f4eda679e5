#include "views/settings/settings_application_part_controller.h"

#include "core/app_localizations.h"
#include "core/async.h"
#include "core/languages_locales.h"
#include "core/logger.h"
#include "core/theme/theme_manager.h"
#include "model/local/settings.h"
#include "platform/launch_at_login.h"
#include "platform/plugin_registry.h"

#include <QCoroTimer>
#include <QPointer>

namespace zd {

namespace {
constexpr auto kRedrawDelay = std::chrono::milliseconds(200);
}  // namespace

SettingsApplicationPartController::SettingsApplicationPartController(Registry& registry, QObject* parent)
    : SettingsController(registry, parent) {
  // The card names follow the interface language, whoever switched it.
  connect(&AppLocalizations::instance(), &AppLocalizations::languageChanged, this,
          &SettingsApplicationPartController::initLanguages);
}

QCoro::Task<> SettingsApplicationPartController::initialize() {
  QPointer<SettingsApplicationPartController> self(this);
  initLanguages();
  const std::shared_ptr<Settings> settings = co_await loadedSettings();
  if (!self) co_return;
  setSelectedTheme(themeIndexFor(settings ? settings->thememode.value_or(QString()) : QString()));
  co_await SettingsController::initialize();
}

QVariantList SettingsApplicationPartController::languages() const {
  QVariantList list;
  for (const SettingItem& item : LanguagesLocales::getLanguages()) {
    QVariantMap entry = item.toMap();
    entry.insert(QStringLiteral("text"), item.displayName);
    list << entry;
  }
  return list;
}

void SettingsApplicationPartController::initLanguages() {
  //% "Light"
  const QString light = qtTrId("settings_light");
  //% "Dark"
  const QString dark = qtTrId("settings_dark");
  //% "System"
  const QString system = qtTrId("settings_system");
  const auto card = [](const QString& name, const char* picture) {
    return QVariantMap{
        {QStringLiteral("name"), name},
        {QStringLiteral("picture"), QStringLiteral("qrc:/assets/images/%1.svg").arg(QLatin1String(picture))}};
  };
  m_themeChoices = {card(light, "light_mode"), card(dark, "dark_mode"), card(system, "system_mode")};
  Q_EMIT themeChoicesChanged();
}

int SettingsApplicationPartController::themeIndexFor(const QString& thememode) {
  if (thememode == themeModeText(ThemeMode::dark)) return 1;
  if (thememode == themeModeText(ThemeMode::system)) return 2;
  return 0;
}

QCoro::Task<bool> SettingsApplicationPartController::getIslaunchpref() {
  QPointer<SettingsApplicationPartController> self(this);
  const std::shared_ptr<Settings> settings = co_await loadedSettings();
  const bool on = settings && settings->openWithOS.value_or(false);
  if (self) setLaunchAtStartupFlag(on);
  co_return on;
}

QCoro::Task<> SettingsApplicationPartController::updateLanguage(SettingItem item) {
  setSelectedLanguage(item);
  if (const auto settings = currentSettings()) {
    settings->language = item.languageCode.toLower();
    settings->country = item.countryCode;
  }
  // Every open screen takes the new texts at once, the theme cards included.
  AppLocalizations::instance().setLocale(item.languageCode.toLower(), item.countryCode);
  saveSettingsLater();
  co_return;
}

QCoro::Task<> SettingsApplicationPartController::updateThemeMode(int index) {
  QPointer<SettingsApplicationPartController> self(this);
  if (index < 0 || index > 2) co_return;
  const ThemeMode mode = ThemeManagerBase::fromQmlMode(ThemeManagerBase::Mode(index));
  const auto settings = currentSettings();
  if (settings) settings->setThemeMode(mode);
  theme().setTheme(mode);
  setSelectedTheme(index);
  if (settings) {
    settings->thememode = themeModeText(theme().currentTheme());
    saveSettingsLater();
  }
  co_await QCoro::sleepFor(kRedrawDelay);
  if (self) invertRefresh();
}

QCoro::Task<> SettingsApplicationPartController::launchAtStatupChanged(bool value) {
  QPointer<SettingsApplicationPartController> self(this);
  auto* launcher = platform::plugin<platform::LaunchAtLogin>();
  platform::LaunchAtLoginResult result{false, QStringLiteral("No launch-at-login service on this platform")};
  if (launcher && value) {
    result = co_await launcher->enable();
  } else if (launcher) {
    result = co_await launcher->disable();
  }
  if (!self) co_return;
  if (!result.ok) {
    // The choice stays as it was; the switch goes back to it.
    log().severe(value ? QStringLiteral("Could not register the application to start at login")
                       : QStringLiteral("Could not stop the application from starting at login"),
                 LogError{QStringLiteral("LaunchAtLoginError"), result.error, {}});
    Q_EMIT launchAtStartupChanged();
    co_return;
  }
  if (const auto settings = currentSettings()) {
    settings->openWithOS = value;
    co_await saveSettings();
    if (!self) co_return;
  }
  setLaunchAtStartupFlag(value);
}

void SettingsApplicationPartController::chooseLanguage(int index) {
  const QList<SettingItem> languages = LanguagesLocales::getLanguages();
  if (index < 0 || index >= languages.size()) return;
  fireAndForget(updateLanguage(languages.at(index)), QStringLiteral("SettingsController.updateLanguage"));
}

void SettingsApplicationPartController::chooseTheme(int index) {
  fireAndForget(updateThemeMode(index), QStringLiteral("SettingsController.updateThemeMode"));
}

void SettingsApplicationPartController::toggleLaunchAtStartup(bool on) {
  fireAndForget(launchAtStatupChanged(on), QStringLiteral("SettingsController.launchAtStatupChanged"));
}

void SettingsApplicationPartController::setSelectedTheme(int index) {
  if (m_selectedTheme == index) return;
  m_selectedTheme = index;
  Q_EMIT selectedThemeChanged();
}

}  // namespace zd
