#pragma once

#include "core/base_controller.h"
#include "core/setting_item.h"

#include <QCoroTask>

#include <optional>

namespace zd {

class AppSettings;
class DatabaseService;

// The settings page, and the base of the controllers of its sections. The
// values shown live in the one settings object (settings), which stores
// every change by itself; the controllers keep only the page's own state
// (the section last jumped to, the version) and carry the operations.
class SettingsController : public zd::BaseController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by SettingsBinding")
  // The settings the page shows and changes.
  Q_PROPERTY(zd::AppSettings* settings READ settingsObject CONSTANT)
  // Menu entry of the section last jumped to: 1 application, 2 download, 3 network, 4 about.
  Q_PROPERTY(int sectionIndex READ sectionIndex NOTIFY sectionIndexChanged)
  // Index of the stored language in the language list.
  Q_PROPERTY(int selectedLanguageIndex READ selectedLanguageIndex NOTIFY selectedLanguageChanged)
  // Its display text, "English" when there is none.
  Q_PROPERTY(QString selectedLanguageName READ selectedLanguageName NOTIFY selectedLanguageChanged)
  // "1.2.0+15"; empty until the platform has answered.
  Q_PROPERTY(QString version READ version NOTIFY versionChanged)
  // The store's legal-notice page in the interface language.
  Q_PROPERTY(QString legalUrl READ legalUrl NOTIFY legalUrlChanged)

 public:
  // settingsService: the database service, which owns the settings.
  explicit SettingsController(DatabaseService& settingsService, QObject* parent = nullptr);
  ~SettingsController() override;

  // Runs initialize() once the page is built.
  void onInit() override;
  // The start-up: section 1, the version, then the preferences. Sections do
  // their own part first, then this.
  virtual QCoro::Task<> initialize();
  // Makes sure the settings are loaded.
  QCoro::Task<> _getUserPref();

  AppSettings& settings() const;
  int sectionIndex() const { return m_sectionIndex; }
  // The entry of the language list for the stored language and country.
  std::optional<SettingItem> selectedLanguage() const;
  int selectedLanguageIndex() const;
  QString selectedLanguageName() const;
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
  void versionChanged();
  void legalUrlChanged();

 protected:
  DatabaseService& settingsService() const { return m_settingsService; }
  // Loads the settings first if the service has not yet; false when they
  // cannot be read (reported).
  QCoro::Task<bool> loadedSettings();

 private:
  AppSettings* settingsObject() const { return &settings(); }
  void setSectionIndex(int index);
  void setVersion(const QString& version);

  DatabaseService& m_settingsService;
  int m_sectionIndex = 1;
  QString m_version;
};

}  // namespace zd
