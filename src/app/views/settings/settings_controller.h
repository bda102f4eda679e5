#pragma once

#include "core/base_controller.h"
#include "core/setting_item.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace zd {

class DatabaseService;
class Registry;
class Settings;

// The settings page, and the base of the controllers of its sections: loads
// the preferences that several sections show (language, launch at login,
// covers, goodies) and keeps the section last jumped to. Each instance holds
// its own copy of these values.
class SettingsController : public zd::BaseController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by SettingsBinding")
  // Menu entry of the section last jumped to: 1 application, 2 download, 3 network, 4 about.
  Q_PROPERTY(int sectionIndex READ sectionIndex NOTIFY sectionIndexChanged)
  // Index of the selected language in the language list, -1 for none.
  Q_PROPERTY(int selectedLanguageIndex READ selectedLanguageIndex NOTIFY selectedLanguageChanged)
  // Its display text, "English" when there is none.
  Q_PROPERTY(QString selectedLanguageName READ selectedLanguageName NOTIFY selectedLanguageChanged)
  Q_PROPERTY(bool launchAtStartup READ launchAtStartup NOTIFY launchAtStartupChanged)
  Q_PROPERTY(bool goodiesDownload READ goodiesDownload NOTIFY goodiesDownloadChanged)
  Q_PROPERTY(bool coverDownload READ coverDownload NOTIFY coverDownloadChanged)
  // Inverted by a section to have the page drawn again.
  Q_PROPERTY(bool refresh READ refresh NOTIFY refreshChanged)
  // "1.2.0+15"; empty until the platform has answered.
  Q_PROPERTY(QString version READ version NOTIFY versionChanged)
  // The store's legal-notice page in the interface language.
  Q_PROPERTY(QString legalUrl READ legalUrl NOTIFY legalUrlChanged)

 public:
  explicit SettingsController(Registry& registry, QObject* parent = nullptr);
  ~SettingsController() override;

  // Runs initialize() once the page is built.
  void onInit() override;
  // The start-up: section 1, the preferences, then the redraw announcements.
  // Sections do their own part first, then this.
  virtual QCoro::Task<> initialize();
  // Loads the language, launch-at-login, cover and goodies preferences.
  QCoro::Task<> _getUserPref();

  int sectionIndex() const { return m_sectionIndex; }
  std::optional<SettingItem> selectedLanguage() const { return m_selectedLanguage; }
  int selectedLanguageIndex() const;
  QString selectedLanguageName() const;
  bool launchAtStartup() const { return m_launchAtStartup; }
  bool goodiesDownload() const { return m_goodiesDownload; }
  bool coverDownload() const { return m_coverDownload; }
  bool refresh() const { return m_refresh; }
  QString version() const { return m_version; }
  QString legalUrl() const;

  // A menu entry was clicked (the page scrolls to the section).
  Q_INVOKABLE void jumpToSection(int index);
  // Opens the legal-notice page in the browser.
  Q_INVOKABLE bool openLegalUrl();
  // "ABOUT US" as a menu entry: "About us".
  Q_INVOKABLE static QString menuText(const QString& text);

  // The entry of the language list for a stored language and country; English
  // (United States) when none matches.
  static SettingItem languageFor(const QString& language, const QString& country);
  // "1.2.0+15" from a version and a build number.
  static QString versionText(const QString& version, const QString& buildNumber);

 Q_SIGNALS:
  void sectionIndexChanged();
  void selectedLanguageChanged();
  void launchAtStartupChanged();
  void goodiesDownloadChanged();
  void coverDownloadChanged();
  void refreshChanged();
  void versionChanged();
  void legalUrlChanged();

 protected:
  Registry& registry() const { return m_registry; }
  DatabaseService& settingsService();
  // The current settings record; loaded first if the service has none yet.
  // Null when it cannot be read (reported).
  QCoro::Task<std::shared_ptr<Settings>> loadedSettings();
  std::shared_ptr<Settings> currentSettings();
  // Saves the current record; saveSettingsLater does not wait.
  QCoro::Task<> saveSettings();
  void saveSettingsLater();

  void setSelectedLanguage(std::optional<SettingItem> item);
  void setLaunchAtStartupFlag(bool on);
  void setGoodiesFlag(bool on);
  void setCoverFlag(bool on);
  void invertRefresh();

 private:
  void setSectionIndex(int index);
  void setVersion(const QString& version);

  Registry& m_registry;
  DatabaseService* m_settingsService = nullptr;
  int m_sectionIndex = 1;
  std::optional<SettingItem> m_selectedLanguage;
  bool m_launchAtStartup = false;
  bool m_goodiesDownload = true;
  bool m_coverDownload = true;
  bool m_refresh = false;
  bool m_watching = false;
  QString m_version;
};

}  // namespace zd
