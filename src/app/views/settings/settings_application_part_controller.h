#pragma once

#include "views/settings/settings_controller.h"

#include <QVariantList>

namespace zd {

class ThemeManager;

// The application section: launch at login, theme and interface language.
class SettingsApplicationPartController : public zd::SettingsController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by SettingsBinding")
  // One entry per supported language: {languageCode, displayName, countryCode, text}.
  Q_PROPERTY(QVariantList languages READ languages CONSTANT)
  // The three theme cards in index order: {name, picture}.
  Q_PROPERTY(QVariantList themeChoices READ themeChoices NOTIFY themeChoicesChanged)
  // 0 light, 1 dark, 2 system.
  Q_PROPERTY(int selectedTheme READ selectedTheme NOTIFY selectedThemeChanged)

 public:
  // theme: the application's theme, which a choice switches at once.
  SettingsApplicationPartController(DatabaseService& settingsService, ThemeManager& theme, QObject* parent = nullptr);

  // Also sets up the login-item service once, for the launch-at-login switch.
  QCoro::Task<> initialize() override;
  // The theme cards with their names in the current interface language.
  void initLanguages();
  // The stored launch-at-login choice.
  QCoro::Task<bool> getIslaunchpref();
  QCoro::Task<> updateLanguage(SettingItem item);
  QCoro::Task<> updateThemeMode(int index);
  // Registers or removes the login item; the choice is stored only once the
  // platform has done it.
  QCoro::Task<> launchAtStatupChanged(bool value);

  // What the section's controls call.
  Q_INVOKABLE void chooseLanguage(int index);
  Q_INVOKABLE void chooseTheme(int index);
  Q_INVOKABLE void toggleLaunchAtStartup(bool on);

  QVariantList languages() const;
  QVariantList themeChoices() const { return m_themeChoices; }
  // The card of the stored theme mode.
  int selectedTheme() const;

  // "ThemeMode.dark" gives 1; an unknown text gives 0.
  static int themeIndexFor(const QString& thememode);

 Q_SIGNALS:
  void themeChoicesChanged();
  void selectedThemeChanged();

 private:
  QVariantList m_themeChoices;
  ThemeManager& m_theme;
};

}  // namespace zd
