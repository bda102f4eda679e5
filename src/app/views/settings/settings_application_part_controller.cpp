/*
 * Runs the application section: it turns languages and theme modes into entries for the page and
 * carries choices back into the settings object. The invokable methods start coroutines through
 * fireAndForget, and these do the actual work. A language switch comes back through
 * AppLocalizations, which has the theme cards rebuilt, and a stored theme mode comes back as a
 * signal that the selected card changed. The launch-at-login choice goes to the platform first and
 * is stored only after it succeeds.
 */
#include "views/settings/settings_application_part_controller.h"

#include "core/app_localizations.h"
#include "core/async.h"
#include "core/languages_locales.h"
#include "core/logger.h"
#include "core/theme/theme_manager.h"
#include "model/local/app_settings.h"
#include "platform/launch_at_login.h"
#include "platform/package_info.h"
#include "platform/plugin_registry.h"

#include <QPointer>

namespace zd {

SettingsApplicationPartController::SettingsApplicationPartController(DatabaseService& settingsService,
                                                                     ThemeManager& theme, QObject* parent)
    : SettingsController(settingsService, parent), m_theme(theme) {
  // The card names follow the interface language, whoever switched it.
  connect(&AppLocalizations::instance(), &AppLocalizations::languageChanged, this,
          &SettingsApplicationPartController::initLanguages);
  // The selected card is not cached: this only tells the page to read selectedTheme() again, which
  // works it out from the stored mode.
  connect(&settings(), &AppSettings::themeModeChanged, this, &SettingsApplicationPartController::selectedThemeChanged);
}

QCoro::Task<> SettingsApplicationPartController::initialize() {
  // The page can be closed while the settings load, so the pointer is checked before the object is
  // used again.
  QPointer<SettingsApplicationPartController> self(this);
  initLanguages();
  auto* package = platform::plugin<platform::PackageInfoProvider>();
  auto* launcher = platform::plugin<platform::LaunchAtLogin>();
  // Done before the first suspension, so the service has the application's name and path before a
  // later enable() or disable(). Skipped when either plugin is missing.
  if (package && launcher) launcher->setup(package->packageInfo().appName, package->executablePath());
  co_await loadedSettings();
  if (!self) co_return;
  co_await SettingsController::initialize();
}

QVariantList SettingsApplicationPartController::languages() const {
  QVariantList list;
  for (const SettingItem& item : LanguagesLocales::getLanguages()) {
    QVariantMap entry = item.toMap();
    // The display name is repeated under "text". Entries keep the order of getLanguages(), which
    // chooseLanguage() relies on to turn an index back into a language.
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
  // The order is a contract with themeIndexFor() and updateThemeMode(): 0 light, 1 dark, 2 system.
  // Moving a card means changing those too.
  m_themeChoices = {card(light, "light_mode"), card(dark, "dark_mode"), card(system, "system_mode")};
  Q_EMIT themeChoicesChanged();
}

// Light has no test of its own: it shares 0 with empty and unknown texts. Comparing through
// themeModeText() uses the same spelling that updateThemeMode() stores.
int SettingsApplicationPartController::themeIndexFor(const QString& thememode) {
  if (thememode == themeModeText(ThemeMode::dark)) return 1;
  if (thememode == themeModeText(ThemeMode::system)) return 2;
  return 0;
}

int SettingsApplicationPartController::selectedTheme() const { return themeIndexFor(settings().themeMode()); }

QCoro::Task<bool> SettingsApplicationPartController::getIslaunchpref() {
  co_await loadedSettings();
  co_return settings().openWithOS();
}

// The item is taken by value so that the coroutine owns it. The language is stored in lower case
// and the country unchanged, which is how languageFor() compares them.
QCoro::Task<> SettingsApplicationPartController::updateLanguage(SettingItem item) {
  settings().update([&item](Settings& s) {
    s.language = item.languageCode.toLower();
    s.country = item.countryCode;
  });
  // Every open screen takes the new texts at once, the theme cards included.
  AppLocalizations::instance().setLocale(item.languageCode.toLower(), item.countryCode);
  co_return;
}

QCoro::Task<> SettingsApplicationPartController::updateThemeMode(int index) {
  // The check has to come before the cast to the enum, since the page passes a plain number.
  if (index < 0 || index > 2) co_return;
  m_theme.setTheme(ThemeManagerBase::fromQmlMode(ThemeManagerBase::Mode(index)));
  // The stored text is read back from the theme manager, so it names the mode actually in force.
  settings().setThemeMode(themeModeText(m_theme.currentTheme()));
}

QCoro::Task<> SettingsApplicationPartController::launchAtStatupChanged(bool value) {
  QPointer<SettingsApplicationPartController> self(this);
  auto* launcher = platform::plugin<platform::LaunchAtLogin>();
  // Starts as a failure, so a platform without the service ends in the error branch below and
  // stores nothing.
  platform::LaunchAtLoginResult result{false, QStringLiteral("No launch-at-login service on this platform")};
  if (launcher && value) {
    result = co_await launcher->enable();
  } else if (launcher) {
    result = co_await launcher->disable();
  }
  // Both the log and the settings are reached through this object, so the check comes before
  // either.
  if (!self) co_return;
  if (!result.ok) {
    // The choice stays as it was, and so does the switch.
    log().severe(value ? QStringLiteral("Could not register the application to start at login")
                       : QStringLiteral("Could not stop the application from starting at login"),
                 LogError{QStringLiteral("LaunchAtLoginError"), result.error, {}});
    co_return;
  }
  settings().setOpenWithOS(value);
}

void SettingsApplicationPartController::chooseLanguage(int index) {
  const QList<SettingItem> languages = LanguagesLocales::getLanguages();
  // An index outside the list, such as -1 for no selection, changes nothing.
  if (index < 0 || index >= languages.size()) return;
  fireAndForget(updateLanguage(languages.at(index)), QStringLiteral("SettingsController.updateLanguage"));
}

void SettingsApplicationPartController::chooseTheme(int index) {
  fireAndForget(updateThemeMode(index), QStringLiteral("SettingsController.updateThemeMode"));
}

void SettingsApplicationPartController::toggleLaunchAtStartup(bool on) {
  fireAndForget(launchAtStatupChanged(on), QStringLiteral("SettingsController.launchAtStatupChanged"));
}

}  // namespace zd
