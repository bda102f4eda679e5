#pragma once

#include "fake_plugins.h"

#include "core/app_objects.h"
#include "core/globals.h"
#include "core/key_value_store.h"
#include "core/registry.h"
#include "core/ui/dialogs.h"
#include "model/local/settings.h"
#include "platform/file_chooser.h"
#include "platform/url_opener.h"
#include "services/database/database_service_impl.h"
#include "services/download/download_queue_service.h"
#include "services/services_bindings.h"

#include "coro_test.h"

#include <QTemporaryDir>

#include <memory>

namespace zd::test {

// Records the folder-not-writable dialog; answers every dialog at once.
class SettingsDialogs : public Dialogs {
 public:
  QCoro::Task<bool> showDownloadingError() override { co_return true; }
  QCoro::Task<bool> showConnectionError() override { co_return true; }
  QCoro::Task<bool> showFolderNotWritableError(QString folder) override {
    notWritable << folder;
    co_return true;
  }
  QCoro::Task<bool> showClearQueueDialog() override { co_return false; }
  void showDiskSpaceError() override {}
  QCoro::Task<> showUpdateDialog(std::function<QCoro::Task<>()>) override { co_return; }
  QStringList notWritable;
};

// A profile for the settings screens: the real database and download
// services on a key-value store in a temporary folder, loaded as at start,
// with the platform plugins the page uses (folders, package information,
// folder picker, URL opener) and recording dialogs.
class SettingsProfile {
 public:
  SettingsProfile()
      : folders(std::make_shared<FakeFolderPaths>(dir.path())),
        package(std::make_shared<FakePackageInfo>()),
        chooser(std::make_shared<FakeFileChooser>()),
        opener(std::make_shared<FakeUrlOpener>()),
        dialogs(std::make_shared<SettingsDialogs>()) {
    qputenv("ZEMBRA_ANALYTICS_TOKEN", "");
    registry.putInstance<Dialogs>(dialogs.get());
    registerAppObjects(registry);
    openStore();
    QDir().mkpath(folders->downloads());
    ServicesBindings::downloadServices(registry);
    database();
    runTask(registry.find<DatabaseService>().getSettings());
    registry.find<DownloadQueueService>();
  }
  ~SettingsProfile() {
    ServicesBindings::removeDownloadServices(registry);
    registry.unregister<DatabaseService>();
  }

  AppSettings& settings() { return registry.find<DatabaseService>().appSettings(); }
  DownloadQueueService& queue() { return registry.find<DownloadQueueService>(); }

  // The record as it is stored now.
  Settings stored() {
    const auto text = store->read(QStringLiteral("settings"));
    return text ? Settings::fromJson(*text) : Settings{};
  }

  // Starts the services again on the stored file, as a new run does.
  void restart() {
    ServicesBindings::removeDownloadServices(registry);
    registry.unregister<DatabaseService>();
    store->flush();
    openStore();
    database();
    runTask(registry.find<DatabaseService>().getSettings());
    ServicesBindings::downloadServices(registry);
  }

  QTemporaryDir dir;
  std::unique_ptr<KeyValueStore> store;
  Registry registry;
  PluginGuard<FakeFolderPaths> folders;
  PluginGuard<FakePackageInfo> package;
  PluginGuard<FakeFileChooser> chooser;
  PluginGuard<FakeUrlOpener> opener;
  std::shared_ptr<SettingsDialogs> dialogs;

 private:
  void openStore() {
    store = std::make_unique<KeyValueStore>(QStringLiteral("downloader"), dir.filePath(QStringLiteral("support")));
    store->load();
  }
  void database() {
    KeyValueStore* kv = store.get();
    const QString downloads = folders->downloads();
    registry.lazyPut<DatabaseService>([kv, downloads](Registry& r) -> std::unique_ptr<DatabaseService> {
      DatabaseServiceImpl::Environment env;
      env.downloadsFolder = [downloads] { return downloads; };
      env.systemLocale = [] { return QLocale(QStringLiteral("en_US")); };
      return std::make_unique<DatabaseServiceImpl>(r.find<Globals>(), nullptr, kv, env);
    });
  }
};

}  // namespace zd::test
