#pragma once

#include "services/database/database_service.h"

#include <QLocale>
#include <QPointer>

#include <functional>
#include <memory>

namespace zd {

class AnalitycsService;
struct Globals;
class KeyValueStore;
class Logger;

class DatabaseServiceImpl : public DatabaseService {
  Q_OBJECT
 public:
  // Where the defaults come from; the platform's values unless a test hands others in.
  struct Environment {
    std::function<QString()> downloadsFolder;
    std::function<QLocale()> systemLocale;
  };

  // Takes the application-wide values, the analytics service and the
  // key-value store opened at start from the registry.
  explicit DatabaseServiceImpl(Registry& registry);
  // globals: the pending token (kept as lastToken) and the application-support folder.
  DatabaseServiceImpl(Globals& globals, AnalitycsService* analytics, KeyValueStore* store,
                      Environment environment = platformEnvironment(), QObject* parent = nullptr);
  ~DatabaseServiceImpl() override;

  static Environment platformEnvironment();

  QCoro::Task<> onInit() override;

  AppSettings& appSettings() override { return *m_settings; }
  QCoro::Task<std::shared_ptr<Settings>> getSettings() override;
  QCoro::Task<> saveSettings() override;
  QCoro::Task<AlbumList> getHistory() override;
  QCoro::Task<> saveHistory(AlbumList albums) override;
  DownloadRecord getDownloadRecord() override;
  void saveDownloadRecord(DownloadRecord record) override;
  std::optional<ThemeMode> themeMode() const override { return m_themeMode; }
  std::optional<LocaleCode> interfaceLocale() const override { return m_interfaceLocale; }

 private:
  void upgrade();
  // Writes the current values and reports them.
  void storeSettings();

  QPointer<AnalitycsService> m_analytics;
  Globals& m_globals;
  KeyValueStore* m_store = nullptr;
  std::unique_ptr<KeyValueStore> m_ownStore;
  Environment m_environment;
  Logger& m_log;
  AppSettings* m_settings;
  std::optional<ThemeMode> m_themeMode;
  std::optional<LocaleCode> m_interfaceLocale;
};

}  // namespace zd
